#pragma once

#include <chrono>

namespace xbase {

// Settings of the engine for the whole program. The program sets them once from its
// configuration; tests and measurements change them for a while with ScopedEngineSettings.
struct EngineSettings {
    // The longest any lock is waited for (the write lock of a table, a record of an UPDATE, a
    // table another workplace packs); then the operation fails with a LockError that names the
    // file and says that another workplace holds it.
    std::chrono::milliseconds lockWait{10000};
    // A statement's journal, and the table after it, are synced to the disk before the statement
    // counts as done, so that even a power cut leaves the statement whole or undone. Without it
    // the statement still survives a crash of the program, not one of the machine.
    bool syncJournal = true;
    // Switch the journal or the record locks off only to measure what they cost.
    bool journal = true;
    bool recordLocks = true;
};

const EngineSettings& CurrentEngineSettings();
void SetEngineSettings(const EngineSettings& settings);

// Sets engine settings until the end of the scope.
class ScopedEngineSettings {
public:
    explicit ScopedEngineSettings(const EngineSettings& settings)
        : m_previous(CurrentEngineSettings()) {
        SetEngineSettings(settings);
    }
    ~ScopedEngineSettings() { SetEngineSettings(m_previous); }
    ScopedEngineSettings(const ScopedEngineSettings&) = delete;
    ScopedEngineSettings& operator=(const ScopedEngineSettings&) = delete;

private:
    EngineSettings m_previous;
};

}  // namespace xbase
