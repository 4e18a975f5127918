// tavo-db: the xBase console. Looks into and maintains DBF tables and their CDX indexes.
//
//   tavo-db info DATEI                header, code page, signature, fields, tags
//   tavo-db dump DATEI [--deleted]    records as UTF-8 CSV
//   tavo-db index DATEI               tags and a check of every key against the records
//   tavo-db reindex DATEI FELD        drops the index and builds one tag on FELD
//   tavo-db pack DATEI                removes deleted records
//   tavo-db sql VERZEICHNIS "ANWEISUNG" [--param NAME=WERT ...]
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
#include "xbase/sql/SqlCommand.h"

using namespace xbase;

namespace {

constexpr int kOk = 0;
constexpr int kCheckFailed = 1;
constexpr int kUsage = 2;

int Usage() {
    std::cerr << "Aufruf: tavo-db info DATEI | dump DATEI [--deleted] | index DATEI | "
                 "reindex DATEI FELD | pack DATEI | sql VERZEICHNIS \"ANWEISUNG\" "
                 "[--param NAME=WERT ...]\n";
    return kUsage;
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
    std::cout << "Datei:           " << t->Path().string() << "\n"
              << "letzte Änderung: " << t->LastUpdate().ToGerman() << "\n"
              << "Datensätze:      " << h.headerCount << " laut Dateikopf, " << h.recordsOnDisk
              << " vollständig in der Datei";
    if (h.recordsOnDisk < h.headerCount)
        std::cout << " (die Datei ist abgeschnitten: " << h.recordsOnDisk << " sind lesbar)";
    else if (!h.hasEndMark)
        std::cout << " (keine Endmarke nach dem letzten Datensatz)";
    std::cout << "\n"
              << "Kopflänge:       " << t->HeaderLength() << "\n"
              << "Satzlänge:       " << t->RecordLength() << "\n"
              << "Tabellen-Flags:  0x" << std::hex << int(t->TableFlags()) << std::dec
              << (t->HasStructuralIndex() ? " (strukturierter Index)" : "") << "\n"
              << "Codepage:        " << t->Codec().Number() << "\n"
              << "Signatur:        " << t->StructureSignature() << " (" << t->FieldCount()
              << " Felder + Satzlänge " << t->RecordLength() << ")\n"
              << "Felder:\n";
    for (const auto& f : t->Fields()) {
        std::printf("  %-10s %c %3d %2d\n", f.name.c_str(), f.type, f.length, f.decimals);
    }
    std::fflush(stdout);
    if (t->HasStructuralIndex()) {
        auto indexed = DbfTable::Open(file, {OpenMode::ReadOnly, true});
        if (!indexed->Index()) {
            std::cout
                << "Index:           fehlt (der Dateikopf nennt einen strukturierten Index)\n";
        } else {
            for (const auto& tag : indexed->TagNames())
                std::cout << "Tag:             " << tag << " ("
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
    t->ScanRaw([&](uint32_t, const char* rec) {
        const bool deleted = rec[0] == '*';
        if (deleted && !withDeleted) return;
        line.clear();
        if (withDeleted) line = deleted ? "*," : ",";
        for (int i = 0; i < t->FieldCount(); ++i) {
            if (i) line += ',';
            line += sql::CsvField(FieldText(*t, rec, i));
        }
        std::cout << line << "\n";
    });
    return kOk;
}

int Index(const std::string& file) {
    auto t = DbfTable::Open(file, {OpenMode::ReadOnly, true});
    if (!t->HasStructuralIndex()) {
        std::cout << t->Path().string() << ": kein strukturierter Index\n";
        return kOk;
    }
    if (!t->Index()) {
        std::cerr << t->Path().string() << ": die strukturierte Indexdatei fehlt\n";
        return kCheckFailed;
    }
    const uint32_t count = t->RecordCount();
    int result = kOk;
    for (const auto& name : t->TagNames()) {
        CdxTag* tag = t->Index()->FindTag(name);
        tag->Check();
        const std::vector<CdxEntry> actual = tag->Entries();
        std::cout << "Tag " << name << ": Ausdruck " << tag->Expression() << ", Länge "
                  << tag->KeyLength() << ", " << actual.size() << " Einträge\n";
        std::vector<CdxEntry> expected;
        expected.reserve(count);
        Record record = t->NewRecord();
        t->ScanRaw([&](uint32_t recno, const char* rec) {
            record.Bytes().assign(rec, static_cast<size_t>(t->RecordLength()));
            expected.push_back({t->KeyOf(*tag, record), recno});
        });
        std::stable_sort(expected.begin(), expected.end(),
                         [](const CdxEntry& a, const CdxEntry& b) {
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
                what = "Eintrag " + std::to_string(i + 1) + " ist Datensatz " +
                       std::to_string(actual[i].recno) + " '" + t->Codec().ToUtf8(actual[i].key) +
                       "', erwartet Datensatz " + std::to_string(expected[i].recno) + " '" +
                       t->Codec().ToUtf8(expected[i].key) + "'";
            else if (i < expected.size())
                what = "Datensatz " + std::to_string(expected[i].recno) + " '" +
                       t->Codec().ToUtf8(expected[i].key) + "' fehlt";
            else
                what = "Eintrag " + std::to_string(i + 1) + " verweist auf Datensatz " +
                       std::to_string(actual[i].recno) + ", der diesen Schlüssel nicht hat";
            std::cerr << t->Path().string() << ": Tag " << name
                      << " passt nicht zur Tabelle: " << what << "\n";
            result = kCheckFailed;
        }
    }
    if (result == kOk) std::cout << "Index stimmt mit " << count << " Datensätzen überein\n";
    return result;
}

int Reindex(const std::string& file, const std::string& field) {
    auto t = DbfTable::Open(file, {OpenMode::Exclusive, true});
    t->DropIndexes();
    t->CreateTag(field, field);
    std::cout << t->Path().string() << ": Tag " << field << " über " << t->RecordCount()
              << " Datensätze aufgebaut\n";
    return kOk;
}

int Pack(const std::string& file) {
    auto t = DbfTable::Open(file, {OpenMode::Exclusive, true});
    const uint32_t before = t->RecordCount();
    t->Pack();
    std::cout << t->Path().string() << ": " << before - t->RecordCount()
              << " gelöschte Datensätze entfernt, " << t->RecordCount() << " verbleiben\n";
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
        if (command == "sql") return sql::RunSqlCommand(argc, argv, std::cout, std::cerr);
        return Usage();
    } catch (const XbaseError& e) {
        std::cerr << e.what() << "\n";
        return kUsage;
    } catch (const std::exception& e) {
        std::cerr << file << ": " << e.what() << "\n";
        return kUsage;
    }
}
