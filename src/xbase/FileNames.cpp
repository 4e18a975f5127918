#include "FileNames.h"

#include <system_error>

namespace xbase {

namespace fs = std::filesystem;

namespace {

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

std::string UpperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return r;
}

std::optional<fs::path> FindNoCase(const fs::path& dir, std::string_view name) {
    std::error_code ec;
    const fs::path base = dir.empty() ? fs::path(".") : dir;
    if (fs::exists(base / std::string(name), ec)) return dir / std::string(name);
    fs::directory_iterator it(base, ec);
    if (ec) return std::nullopt;
    for (const auto& entry : it) {
        const std::string entryName = entry.path().filename().string();
        if (EqualsNoCase(entryName, name)) return dir / entryName;
    }
    return std::nullopt;
}

fs::path ResolveNoCase(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) return path;
    if (auto found = FindNoCase(path.parent_path(), path.filename().string())) return *found;
    return path;
}

fs::path SiblingWithExtension(const fs::path& table, std::string_view extensionUpper) {
    const std::string stem = table.stem().string();
    const std::string tableExt = table.extension().string();
    std::string ext(extensionUpper);
    // A table named in lower case gets a sibling in lower case.
    bool lower = !tableExt.empty();
    for (char c : tableExt) {
        if (c >= 'A' && c <= 'Z') lower = false;
    }
    if (lower) {
        for (char& c : ext) c = LowerAscii(c);
    }
    if (auto found = FindNoCase(table.parent_path(), stem + std::string(extensionUpper))) {
        return *found;
    }
    return table.parent_path() / (stem + ext);
}

}  // namespace xbase
