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

private:
    std::string m_path;
};

// A value that does not fit a field (too wide, not representable in the code page, wrong type).
class ValueError : public XbaseError {
public:
    using XbaseError::XbaseError;
};

// The table is opened by another process in a way that excludes this open.
class LockError : public XbaseError {
public:
    using XbaseError::XbaseError;
};

}  // namespace xbase
