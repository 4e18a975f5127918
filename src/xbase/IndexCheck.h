#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace xbase {

// What a check of a table's structural index found.
struct IndexCheck {
    bool hasIndex = false;            // the table's header names a structural index
    std::vector<std::string> tags;    // per tag: "Tag INVENT_NR: Ausdruck INVENT_NR, Länge 5, ..."
    std::vector<std::string> faults;  // each names the table
    uint32_t records = 0;
    bool Passed() const { return faults.empty(); }
};

// Checks the structural index of the table at `path` against its records: the index file is
// there, not empty and readable; it has tags, among them `expectedTag` when one is given; every
// tag's tree is sound; and every tag whose key is a field holds exactly the keys of the records.
// Throws XbaseError only when the table itself cannot be opened.
IndexCheck CheckIndex(const std::filesystem::path& path, std::string_view expectedTag = {});

}  // namespace xbase
