#include "IndexCheck.h"

#include <algorithm>

#include "CdxIndex.h"
#include "DbfTable.h"
#include "FileNames.h"
#include "XbaseError.h"

namespace xbase {

namespace {

// Compares the entries of one tag with the keys of the records; false with a fault added when
// they differ.
void CheckTag(DbfTable& t, CdxTag& tag, IndexCheck& check) {
    const std::string path = t.Path().string();
    std::vector<CdxEntry> actual;
    try {
        tag.Check();
        actual = tag.Entries();
    } catch (const XbaseError& e) {
        check.faults.push_back(path + ": Tag " + tag.Name() + " ist beschädigt: " + e.what());
        return;
    }
    check.tags.push_back("Tag " + tag.Name() + ": Ausdruck " + tag.Expression() + ", Länge " +
                         std::to_string(tag.KeyLength()) + ", " + std::to_string(actual.size()) +
                         " Einträge");
    const int field = t.FieldIndex(tag.Expression());
    if (field < 0 || t.Fields()[field].type != 'C') {
        check.tags.push_back("Tag " + tag.Name() +
                             ": die Schlüssel dieses Ausdrucks werden nicht geprüft");
        return;
    }
    std::vector<CdxEntry> expected;
    expected.reserve(t.RecordCount());
    Record record = t.NewRecord();
    t.ScanRaw([&](uint32_t recno, const char* rec) {
        record.Bytes().assign(rec, static_cast<size_t>(t.RecordLength()));
        expected.push_back({t.KeyOf(tag, record), recno});
    });
    std::stable_sort(expected.begin(), expected.end(), [](const CdxEntry& a, const CdxEntry& b) {
        return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    if (tag.IsDescending()) std::reverse(expected.begin(), expected.end());
    size_t i = 0;
    for (; i < std::min(actual.size(), expected.size()); ++i) {
        if (actual[i].key != expected[i].key || actual[i].recno != expected[i].recno) break;
    }
    if (i == actual.size() && i == expected.size()) return;
    std::string what;
    if (i < expected.size() && i < actual.size())
        what = "Eintrag " + std::to_string(i + 1) + " ist Datensatz " +
               std::to_string(actual[i].recno) + " '" + t.Codec().ToUtf8(actual[i].key) +
               "', erwartet Datensatz " + std::to_string(expected[i].recno) + " '" +
               t.Codec().ToUtf8(expected[i].key) + "'";
    else if (i < expected.size())
        what = "Datensatz " + std::to_string(expected[i].recno) + " '" +
               t.Codec().ToUtf8(expected[i].key) + "' fehlt";
    else
        what = "Eintrag " + std::to_string(i + 1) + " verweist auf Datensatz " +
               std::to_string(actual[i].recno) + ", der diesen Schlüssel nicht hat";
    check.faults.push_back(path + ": Tag " + tag.Name() + " passt nicht zur Tabelle: " + what);
}

}  // namespace

IndexCheck CheckIndex(const std::filesystem::path& file, std::string_view expectedTag) {
    IndexCheck check;
    auto t = DbfTable::Open(file, {OpenMode::ReadOnly, false});
    const std::string path = t->Path().string();
    check.records = t->RecordCount();
    check.hasIndex = t->HasStructuralIndex();
    if (!check.hasIndex) return check;
    const std::filesystem::path cdx = SiblingWithExtension(t->Path(), ".CDX");
    std::error_code ec;
    if (!std::filesystem::exists(cdx, ec)) {
        check.faults.push_back(path + ": die strukturierte Indexdatei fehlt");
        return check;
    }
    if (std::filesystem::file_size(cdx, ec) == 0) {
        check.faults.push_back(path + ": die Indexdatei " + cdx.string() + " ist leer");
        return check;
    }
    std::unique_ptr<DbfTable> indexed;
    try {
        indexed = DbfTable::Open(file, {OpenMode::ReadOnly, true});
        indexed->Index()->Check();
    } catch (const XbaseError& e) {
        check.faults.push_back(path + ": die Indexdatei ist nicht lesbar: " + e.what());
        return check;
    }
    const std::vector<std::string> names = indexed->TagNames();
    if (names.empty()) {
        check.faults.push_back(path + ": der Index enthält keinen Tag");
        return check;
    }
    if (!expectedTag.empty() && !indexed->Index()->FindTag(expectedTag))
        check.faults.push_back(path + ": dem Index fehlt der Tag " + std::string(expectedTag));
    for (const auto& name : names) CheckTag(*indexed, *indexed->Index()->FindTag(name), check);
    check.records = indexed->RecordCount();
    return check;
}

}  // namespace xbase
