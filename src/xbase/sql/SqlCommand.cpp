#include "xbase/sql/SqlCommand.h"

#include <charconv>
#include <cmath>
#include <exception>
#include <ostream>

#include "xbase/FileNames.h"
#include "xbase/sql/Eval.h"

namespace xbase::sql {

namespace {

std::string CsvValue(const Value& v) {
    if (v.IsNumber()) {
        const double d = v.Number();
        if (!std::isfinite(d)) return {};
        char buf[64];
        const auto res = std::to_chars(buf, buf + sizeof buf, d == 0 ? 0.0 : d);
        return std::string(buf, res.ptr);
    }
    return v.ToString();
}

bool ParseParam(std::string_view text, Params& params, std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        error = "Parameter ohne '=': " + std::string(text);
        return false;
    }
    std::string name(text.substr(0, eq));
    const std::string value(text.substr(eq + 1));
    char type = 'C';
    const size_t colon = name.find(':');
    if (colon != std::string::npos) {
        const std::string t = UpperAscii(name.substr(colon + 1));
        name.resize(colon);
        if (t.size() != 1 || std::string_view("CNDL").find(t[0]) == std::string_view::npos) {
            error = "Parametertyp C, N, D oder L erwartet: " + std::string(text);
            return false;
        }
        type = t[0];
    }
    if (name.empty()) {
        error = "Parameter ohne Namen: " + std::string(text);
        return false;
    }
    switch (type) {
        case 'N': {
            double d = 0;
            const auto res = std::from_chars(value.data(), value.data() + value.size(), d);
            if (res.ec != std::errc() || res.ptr != value.data() + value.size()) {
                error = "keine Zahl: " + value;
                return false;
            }
            params[name] = Value(d);
            break;
        }
        case 'D': {
            int32_t d = 0;
            if (!ParseDateText(value, d)) {
                error = "kein Datum (TT.MM.JJJJ): " + value;
                return false;
            }
            params[name] = d == 0 ? Value(Date{}) : Value(IntToDate(d));
            break;
        }
        case 'L': {
            const std::string u = UpperAscii(value);
            if (u != "T" && u != "F" && u != "TRUE" && u != "FALSE") {
                error = "T oder F erwartet: " + value;
                return false;
            }
            params[name] = Value(u[0] == 'T');
            break;
        }
        default:
            params[name] = Value(value);
    }
    return true;
}

}  // namespace

std::string CsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"') out.push_back('"');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

void WriteCsv(const Result& result, std::ostream& out) {
    for (size_t c = 0; c < result.ColumnCount(); ++c) {
        if (c) out << ',';
        out << CsvField(result.columns[c].name);
    }
    out << '\n';
    for (size_t r = 0; r < result.RowCount(); ++r) {
        for (size_t c = 0; c < result.ColumnCount(); ++c) {
            if (c) out << ',';
            out << CsvField(CsvValue(result.At(r, c)));
        }
        out << '\n';
    }
}

int RunSqlCommand(int argc, char** argv, std::ostream& out, std::ostream& err) {
    static const char* const kUsage =
        "Aufruf: sql VERZEICHNIS \"ANWEISUNG\" [--param NAME=WERT ...]\n"
        "  NAME:N=12.5 Zahl, NAME:D=31.12.2024 Datum, NAME:L=T Wahrheitswert\n";
    if (argc < 4) {
        err << kUsage;
        return 2;
    }
    Params params;
    for (int i = 4; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::string_view paramText;
        if (arg == "--param" && i + 1 < argc) {
            paramText = argv[++i];
        } else if (arg.substr(0, 8) == "--param=") {
            paramText = arg.substr(8);
        } else {
            err << "Unbekanntes Argument: " << arg << "\n" << kUsage;
            return 2;
        }
        std::string error;
        if (!ParseParam(paramText, params, error)) {
            err << error << "\n";
            return 2;
        }
    }
    try {
        Connection connection(argv[2]);
        const Result result = connection.Execute(argv[3], params);
        if (result.rowsAffected >= 0) {
            out << result.rowsAffected << '\n';
        } else {
            WriteCsv(result, out);
        }
        out.flush();
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << '\n';
        return 1;
    }
}

}  // namespace xbase::sql
