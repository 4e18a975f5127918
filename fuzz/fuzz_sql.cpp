// Feeds arbitrary text to the SQL parser, the expression compiler and, for SELECT statements
// on its own small table, the executor. Malformed or faulty statements must give an SqlError
// (or another XbaseError), never a crash, a hang or undefined behaviour.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "xbase/DbfTable.h"
#include "xbase/XbaseError.h"
#include "xbase/sql/Ast.h"
#include "xbase/sql/Connection.h"
#include "xbase/sql/Eval.h"

namespace {

namespace fs = std::filesystem;
using namespace xbase;

// T.DBF in a directory of its own: texts with umlauts and blanks, empty dates and numbers.
const fs::path& TableDir() {
    static const fs::path dir = [] {
        const fs::path d = fs::temp_directory_path() / ("fuzz-sql-" + std::to_string(getpid()));
        fs::create_directories(d);
        DbfTable::Create(d / "T.DBF", {FieldDef::Char("NAME", 12), FieldDef::Char("NR", 5),
                                       FieldDef::Numeric("WERT", 10, 2), FieldDef::DateField("AM"),
                                       FieldDef::Logical("OK")});
        auto table = DbfTable::Open(d / "T.DBF");
        const char* const names[] = {"Äpfel", "apfel", "Straße", "", "Öl", "  Zebra", "ss"};
        for (int i = 0; i < 12; ++i) {
            Record r = table->NewRecord();
            r.Set("NAME", std::string(names[i % 7]));
            r.Set("NR", std::to_string(i % 5));
            if (i % 4 != 0) r.Set("WERT", Value((i - 6) * 12.5));
            if (i % 3 != 0) r.Set("AM", Value(Date{2020 + i, 1 + i % 12, 1 + i}));
            r.Set("OK", Value(i % 2 == 0));
            table->Append(r);
        }
        return d;
    }();
    return dir;
}

bool OnlyTheTable(const sql::Connection& db, const sql::SelectStatement& s) {
    const fs::path table = TableDir() / "T.DBF";
    if (db.TablePath(s.from.file) != table) return false;
    for (const sql::Join& j : s.joins) {
        if (db.TablePath(j.table.file) != table) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static sql::Params params = [] {
        sql::Params p;
        p["von"] = Value(Date{2024, 1, 1});
        p["n"] = Value(2.5);
        p["s"] = Value("Müller");
        return p;
    }();
    try {
        const sql::Statement statement = sql::Parse(text);
        if (const auto* select = std::get_if<sql::SelectStatement>(&statement)) {
            sql::Connection db(TableDir());
            db.SetJoinLimit(20000);
            if (OnlyTheTable(db, *select)) (void)db.Execute(text, params);
        }
    } catch (const XbaseError&) {
    }
    try {
        (void)sql::ParseExpression(text);
        (void)sql::EvaluateConstant(text, params);
    } catch (const XbaseError&) {
    }
    return 0;
}
