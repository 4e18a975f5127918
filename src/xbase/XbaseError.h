#pragma once

#include <stdexcept>
#include <string>

namespace xbase {

// An error of the engine: names the file and what failed. Never swallowed.
class XbaseError : public std::runtime_error {
public:
    XbaseError(std::string path, const std::string& what)
        : std::runtime_error(path.empty() ? what : path + ": " + what), m_path(std::move(path)) {}
    const std::string& Path() const { return m_path; }

protected:
    // A message users know word for word, without the file in front; Path() still names it.
    struct Bare {};
    XbaseError(Bare, std::string path, const std::string& what)
        : std::runtime_error(what), m_path(std::move(path)) {}

private:
    std::string m_path;
};

// A value that does not fit a field (too wide, not representable in the code page, wrong type).
class ValueError : public XbaseError {
public:
    using XbaseError::XbaseError;
};

// Another process or workplace holds a lock this operation needed (an exclusive open, the
// table's write lock beyond the lock wait, a record).
class LockError : public XbaseError {
public:
    using XbaseError::XbaseError;
};

// The record is being edited by another user: "Datensatz wird von einem anderen Benutzer
// bearbeitet" as the message, the table in Path().
class RecordLockedError : public LockError {
public:
    explicit RecordLockedError(std::string path)
        : LockError(Bare{}, std::move(path),
                    "Datensatz wird von einem anderen Benutzer bearbeitet") {}
};

}  // namespace xbase
