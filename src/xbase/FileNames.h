#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace xbase {

// File names of the data are not case-sensitive (they come from Windows installations); Linux
// file systems are. These helpers find an existing file regardless of the case of its name.

// The existing entry of `dir` whose name equals `name` without regard to ASCII case; the exact
// name wins when several match. Empty when there is none.
std::optional<std::filesystem::path> FindNoCase(const std::filesystem::path& dir,
                                                std::string_view name);
// `path` itself when it exists, else the entry of its directory that matches its file name
// without regard to case, else `path` unchanged.
std::filesystem::path ResolveNoCase(const std::filesystem::path& path);
// Case-insensitive ASCII comparison.
bool EqualsNoCase(std::string_view a, std::string_view b);
std::string UpperAscii(std::string_view s);
// The sibling file of a table with another extension, e.g. the ".CDX" of "F900Y09U.DBF": the
// existing file of any case, else the name with the extension in the case of the table's own.
std::filesystem::path SiblingWithExtension(const std::filesystem::path& table,
                                           std::string_view extensionUpper);

}  // namespace xbase
