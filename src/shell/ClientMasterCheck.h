#pragma once

#include <QDateTime>
#include <QString>

namespace xbase {
class XbaseError;
}

namespace tavo {

// What lies at the place of the client master, found by reading only: nothing is written.
struct ClientMasterState {
    enum class Kind {
        Missing,     // no file of that name
        Sound,       // a client master whose records are all complete
        CutShort,    // a readable table that ends before the last records its header counts
        Unreadable,  // no readable table: a cut header, foreign bytes, no right to read it
    };
    Kind kind = Kind::Missing;
    QString path;
    quint32 declared = 0;  // records the header counts
    quint32 complete = 0;  // complete records the file holds
    QString reason;        // why it cannot be read (Unreadable)

    bool Sound() const { return kind == Kind::Sound; }
    // Clients can be listed and selected from it.
    bool Usable() const { return kind == Kind::Sound; }
};

// The engine's text of an error without the file path it begins with.
QString EngineReason(const xbase::XbaseError& error);

// Looks at the client master `path` (its name found without regard to case).
ClientMasterState InspectClientMaster(const QString& path);

// The message for a master that is cut short: what was found and what to do.
QString CutShortMessage(const ClientMasterState& state);
// The same with the question whether to repair it, naming the copy the repair keeps.
QString CutShortQuestion(const ClientMasterState& state, const QString& copyPath);
// The message for a master that cannot be read: what was found and what to do.
QString UnreadableMasterMessage(const ClientMasterState& state);
// The line of the client selector while the master cannot be used.
inline constexpr const char* kMasterUnusable = "Stammdatei nicht verwendbar";

// The copy a repair keeps of the damaged master, beside it:
// "EAFSTAXY_DEFEKT_20260731_101500.DBF" (a free name: a counter follows when it is taken).
QString DamagedMasterCopyPath(const QString& masterPath, const QDateTime& now);

// Repairs a master that is cut short: copies the file to `copyPath` first, then sets the
// header's record count to the complete records and cuts off the rest of the broken record.
// Needs the file alone. UserError when the copy cannot be made or another program has the file
// open; the master is then left as it was.
void RepairCutShortMaster(const ClientMasterState& state, const QString& copyPath);

}  // namespace tavo
