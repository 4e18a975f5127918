// tavo-db: the xBase console. Looks into and maintains DBF tables and their CDX indexes.
//
//   tavo-db info FILE                 header, code page, signature, fields, tags
//   tavo-db dump FILE [--deleted]     records as UTF-8 CSV
//   tavo-db index FILE                tags and a check of every key against the records
//   tavo-db reindex FILE FIELD        drops the index and builds one tag on FIELD
//   tavo-db pack FILE                 removes deleted records
//   tavo-db sql DIR "STATEMENT" [--param name=value ...]
//
// Exit codes: 0 ok, 1 check failed, 2 usage or I/O error.

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "xbase/CdxIndex.h"
#include "xbase/DbfTable.h"
#include "xbase/Numeric.h"
#include "xbase/XbaseError.h"
#if __has_include("xbase/sql/SqlCommand.h")
#include "xbase/sql/SqlCommand.h"
#define TAVO_HAS_SQL 1
#endif

using namespace xbase;

namespace {

constexpr int kOk = 0;
constexpr int kCheckFailed = 1;
constexpr int kUsage = 2;

int Usage() {
    std::cerr << "usage: tavo-db info FILE | dump FILE [--deleted] | index FILE | "
                 "reindex FILE FIELD | pack FILE | sql DIR \"STATEMENT\" [--param name=value ...]\n";
    return kUsage;
}

std::string CsvField(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string FieldText(const DbfTable& t, const char* rec, int i) {
    const FieldDef& f = t.Fields()[i];
    const Value v = t.DecodeField(rec, i);
    if (v.IsNumber()) return DecimalText(v.Number(), f.decimals);
    return v.ToString();
}

int Info(const std::string& file) {
    auto t = DbfTable::Open(file, {OpenMode::ReadOnly, false});
    const DbfHealth h = t->Health();
    std::cout << "file:          " << t->Path().string() << "\n"
              << "last update:   " << t->LastUpdate().ToGerman() << "\n"
              << "records:       " << h.headerCount << " in the header, " << h.recordsOnDisk
              << " whole records in the file";
    if (h.recordsOnDisk < h.headerCount)
        std::cout << " (the file is cut short: " << h.recordsOnDisk << " are readable)";
    else if (!h.hasEndMark)
        std::cout << " (no end mark after the last record)";
    std::cout << "\n"
              << "header length: " << t->HeaderLength() << "\n"
              << "record length: " << t->RecordLength() << "\n"
              << "table flags:   0x" << std::hex << int(t->TableFlags()) << std::dec
              << ((t->TableFlags() & 1) ? " (structural index)" : "") << "\n"
              << "code page:     " << t->Codec().Number() << "\n"
              << "signature:     " << t->StructureSignature() << " (" << t->FieldCount()
              << " fields + record length " << t->RecordLength() << ")\n"
              << "fields:\n";
    for (const auto& f : t->Fields()) {
        std::printf("  %-10s %c %3d %2d\n", f.name.c_str(), f.type, f.length, f.decimals);
    }
    std::fflush(stdout);
    if (t->TableFlags() & 1) {
        auto indexed = DbfTable::Open(file, {OpenMode::ReadOnly, true});
        if (!indexed->Index()) {
            std::cout << "index:         missing (the header names a structural index)\n";
        } else {
            for (const auto& tag : indexed->TagNames())
                std::cout << "tag:           " << tag << " ("
                          << indexed->Index()->FindTag(tag)->Expression() << ")\n";
        }
    }
    return kOk;
}

int Dump(const std::string& file, bool withDeleted) {
    auto t = DbfTable::Open(file, {OpenMode::ReadOnly, false});
    std::string line;
    if (withDeleted) line = "_DELETED,";
    for (int i = 0; i < t->FieldCount(); ++i) line += (i ? "," : "") + t->Fields()[i].name;
    std::cout << line << "\n";
    const uint32_t count = t->RecordCount();
    std::string block;
    constexpr uint32_t kBlock = 1024;
    for (uint32_t start = 1; start <= count; start += kBlock) {
        const uint32_t n = std::min(kBlock, count - start + 1);
        block.resize(size_t(n) * t->RecordLength());
        t->ReadRaw(start, n, block.data());
        for (uint32_t r = 0; r < n; ++r) {
            const char* rec = block.data() + size_t(r) * t->RecordLength();
            const bool deleted = rec[0] == '*';
            if (deleted && !withDeleted) continue;
            line.clear();
            if (withDeleted) line = deleted ? "*," : ",";
            for (int i = 0; i < t->FieldCount(); ++i) {
                if (i) line += ',';
                line += CsvField(FieldText(*t, rec, i));
            }
            std::cout << line << "\n";
        }
    }
    return kOk;
}

int Index(const std::string& file) {
    auto t = DbfTable::Open(file, {OpenMode::ReadOnly, true});
    if (!(t->TableFlags() & 1)) {
        std::cout << t->Path().string() << ": no structural index\n";
        return kOk;
    }
    if (!t->Index()) {
        std::cerr << t->Path().string() << ": the structural index file is missing\n";
        return kCheckFailed;
    }
    const uint32_t count = t->RecordCount();
    int result = kOk;
    for (const auto& name : t->TagNames()) {
        CdxTag* tag = t->Index()->FindTag(name);
        tag->Check();
        const std::vector<CdxEntry> actual = tag->Entries();
        std::cout << "tag " << name << ": key " << tag->Expression() << ", length "
                  << tag->KeyLength() << ", " << actual.size() << " keys\n";
        std::vector<CdxEntry> expected;
        expected.reserve(count);
        for (uint32_t r = 1; r <= count; ++r) {
            expected.push_back({t->KeyOf(*tag, t->Read(r)), r});
        }
        std::stable_sort(expected.begin(), expected.end(), [](const CdxEntry& a, const CdxEntry& b) {
            return a.key != b.key ? a.key < b.key : a.recno < b.recno;
        });
        if (tag->IsDescending()) std::reverse(expected.begin(), expected.end());
        size_t i = 0;
        for (; i < std::min(actual.size(), expected.size()); ++i) {
            if (actual[i].key != expected[i].key || actual[i].recno != expected[i].recno) break;
        }
        if (i < actual.size() || i < expected.size()) {
            std::string what;
            if (i < expected.size() && i < actual.size())
                what = "entry " + std::to_string(i + 1) + " is record " +
                       std::to_string(actual[i].recno) + " '" + t->Codec().ToUtf8(actual[i].key) +
                       "', expected record " + std::to_string(expected[i].recno) + " '" +
                       t->Codec().ToUtf8(expected[i].key) + "'";
            else if (i < expected.size())
                what = "record " + std::to_string(expected[i].recno) + " '" +
                       t->Codec().ToUtf8(expected[i].key) + "' is missing";
            else
                what = "entry " + std::to_string(i + 1) + " points to record " +
                       std::to_string(actual[i].recno) + ", which has no such key";
            std::cerr << t->Path().string() << ": tag " << name << " does not match the table: "
                      << what << "\n";
            result = kCheckFailed;
        }
    }
    if (result == kOk) std::cout << "index matches " << count << " records\n";
    return result;
}

int Reindex(const std::string& file, const std::string& field) {
    auto t = DbfTable::Open(file, {OpenMode::Exclusive, true});
    t->DropIndexes();
    t->CreateTag(field, field);
    std::cout << t->Path().string() << ": tag " << field << " built over " << t->RecordCount()
              << " records\n";
    return kOk;
}

int Pack(const std::string& file) {
    auto t = DbfTable::Open(file, {OpenMode::Exclusive, true});
    const uint32_t before = t->RecordCount();
    t->Pack();
    std::cout << t->Path().string() << ": " << before - t->RecordCount() << " deleted records removed, "
              << t->RecordCount() << " remain\n";
    return kOk;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    const std::string command = argv[1];
    const std::string file = argv[2];
    try {
        if (command == "info" && argc == 3) return Info(file);
        if (command == "dump" && (argc == 3 || (argc == 4 && std::string(argv[3]) == "--deleted")))
            return Dump(file, argc == 4);
        if (command == "index" && argc == 3) return Index(file);
        if (command == "reindex" && argc == 4) return Reindex(file, argv[3]);
        if (command == "pack" && argc == 3) return Pack(file);
#ifdef TAVO_HAS_SQL
        if (command == "sql") return sql::RunSqlCommand(argc, argv, std::cout, std::cerr);
#endif
        return Usage();
    } catch (const XbaseError& e) {
        std::cerr << e.what() << "\n";
        return kUsage;
    } catch (const std::exception& e) {
        std::cerr << file << ": " << e.what() << "\n";
        return kUsage;
    }
}
