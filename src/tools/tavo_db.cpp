// tavo-db: the xBase console. Looks into and maintains DBF tables and their CDX indexes.
//
//   tavo-db [OPTIONEN] info DATEI              header, code page, signature, fields, tags
//   tavo-db [OPTIONEN] dump DATEI [--deleted]  records as UTF-8 CSV
//   tavo-db [OPTIONEN] index DATEI             checks the index: the file, its tags, every key
//   tavo-db [OPTIONEN] reindex DATEI FELD      builds a new index with one tag on FELD
//   tavo-db [OPTIONEN] pack DATEI              removes deleted records
//   tavo-db [OPTIONEN] sql VERZEICHNIS "ANWEISUNG" [--param NAME=WERT ...]
//
// Options: --sync=an|aus (sync the journal and the tables to disk; default an),
//          --warten=SEKUNDEN (the longest a lock is waited for; default 10).
//
// Exit codes: 0 ok, 1 check failed, 2 usage or I/O error.

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "xbase/CdxIndex.h"
#include "xbase/DbfTable.h"
#include "xbase/EngineSettings.h"
#include "xbase/FileNames.h"
#include "xbase/IndexCheck.h"
#include "xbase/Numeric.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/SqlCommand.h"

using namespace xbase;

namespace {

constexpr int kOk = 0;
constexpr int kCheckFailed = 1;
constexpr int kUsage = 2;

int Usage() {
    std::cerr << "Aufruf: tavo-db [--sync=an|aus] [--warten=SEKUNDEN] info DATEI | "
                 "dump DATEI [--deleted] | index DATEI | reindex DATEI FELD | pack DATEI | "
                 "sql VERZEICHNIS \"ANWEISUNG\" [--param NAME=WERT ...]\n";
    return kUsage;
}

// Reads the leading options into the engine settings; false for an unknown or wrong one.
bool ApplyOption(const std::string& option) {
    EngineSettings settings = CurrentEngineSettings();
    if (option == "--sync=an" || option == "--sync=aus") {
        settings.syncJournal = option == "--sync=an";
    } else if (option.rfind("--warten=", 0) == 0) {
        std::string text = option.substr(9);
        std::replace(text.begin(), text.end(), ',', '.');
        double seconds = -1;
        const auto res = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (res.ec != std::errc() || res.ptr != text.data() + text.size() || seconds < 0 ||
            seconds > 3600)
            return false;
        settings.lockWait = std::chrono::milliseconds(static_cast<long>(seconds * 1000 + 0.5));
    } else {
        return false;
    }
    SetEngineSettings(settings);
    return true;
}

// The tag the program's layouts give a per-year table by its name ("F900Y24U.DBF": the
// asset table, key INVENT_NR); empty for other tables.
std::string ExpectedTag(const std::filesystem::path& path) {
    const std::string name = UpperAscii(path.filename().string());
    auto digit = [&](size_t i) { return name[i] >= '0' && name[i] <= '9'; };
    if (name.size() != 12 || name.substr(8) != ".DBF" || !digit(1) || !digit(2) || !digit(3) ||
        (name[4] != 'X' && name[4] != 'Y') || !digit(5) || !digit(6))
        return {};
    const char kind = name[7];
    if (name[0] == 'F') return kind == 'P' ? "GRUPPEN_NR" : kind == 'U' ? "INVENT_NR" : "";
    if (name[0] != 'A') return {};
    switch (kind) {
        case 'O':
            return "KNR";
        case 'P':
            return "GNR";
        case 'R':
            return "BBA";
        case 'U':
            return "CHRON";
        default:
            return {};
    }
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
    const IndexCheck check = CheckIndex(file, ExpectedTag(ResolveNoCase(file)));
    if (!check.hasIndex) {
        std::cout << ResolveNoCase(file).string() << ": kein strukturierter Index\n";
        return kOk;
    }
    for (const auto& line : check.tags) std::cout << line << "\n";
    for (const auto& fault : check.faults) std::cerr << fault << "\n";
    if (!check.Passed()) return kCheckFailed;
    std::cout << "Index stimmt mit " << check.records << " Datensätzen überein\n";
    return kOk;
}

int Reindex(const std::string& file, const std::string& field) {
    // The old index is not opened: it may be in any state.
    auto t = DbfTable::Open(file, {OpenMode::Exclusive, false});
    t->RebuildIndex({{field, field}});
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

int main(int rawArgc, char** rawArgv) {
    std::vector<char*> args{rawArgv[0]};
    int first = 1;
    for (; first < rawArgc && std::string(rawArgv[first]).rfind("--", 0) == 0; ++first) {
        if (!ApplyOption(rawArgv[first])) return Usage();
    }
    for (int i = first; i < rawArgc; ++i) args.push_back(rawArgv[i]);
    const int argc = static_cast<int>(args.size());
    char** argv = args.data();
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
