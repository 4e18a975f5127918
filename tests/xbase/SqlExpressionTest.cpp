// Expression semantics of the SQL executor, on constants and on hand-made record bytes.

#include <gtest/gtest.h>

#include <cstring>

#include "xbase/CodePage.h"
#include "xbase/sql/Eval.h"
#include "xbase/sql/SqlError.h"

using namespace xbase;
using namespace xbase::sql;

namespace {

struct ConstCase {
    const char* expression;
    Value expected;
};

// A record of the given fields, filled with the given raw (code page) texts.
struct RawRow {
    std::vector<ScopeTable> scopes;
    std::string bytes;

    RawRow(std::vector<FieldDef> fields, const std::vector<std::string>& raw) {
        int offset = 1;
        for (auto& f : fields) {
            f.offset = offset;
            offset += f.length;
        }
        bytes.assign(static_cast<size_t>(offset), ' ');
        for (size_t i = 0; i < raw.size(); ++i) {
            std::memcpy(bytes.data() + fields[i].offset, raw[i].data(),
                        std::min<size_t>(raw[i].size(), static_cast<size_t>(fields[i].length)));
        }
        ScopeTable t;
        t.name = "T";
        t.fields = std::move(fields);
        t.codec = &CodePage::ByNumber(850);
        scopes.push_back(std::move(t));
    }

    Value Eval(std::string_view expression, const Params& params = {}) {
        const ExprPtr e = ParseExpression(expression);
        Compiler compiler(expression, &scopes, &params);
        NodePtr n = compiler.Compile(*e);
        const char* records[1] = {bytes.data()};
        return ToValue(n->Eval(RowContext{records, nullptr}));
    }
};

}  // namespace

TEST(SqlExpressionTest, ConstantExpressions) {
    const ConstCase cases[] = {
        {"'[' + '001' + '] ' + 'Firma'", Value("[001] Firma")},
        {"'a' || 'b'", Value("ab")},
        {"1 + 2 * 3", Value(7.0)},
        {"(1 + 2) * 3", Value(9.0)},
        {"10 / 4", Value(2.5)},
        {"7 - -3", Value(10.0)},
        {"NULL / 0", Value()},              // NULL takes part before the division
        {"'abc' = 'abc   '", Value(true)},  // trailing blanks do not count
        {"' 10' = '10'", Value(false)},     // leading ones do
        {"'10' = '10 '", Value(true)},
        {"'B' > 'A'", Value(true)},
        {"2 <> 2", Value(false)},
        {"3 >= 3 AND 2 <= 1", Value(false)},
        {"NOT (1 = 2) OR 1 = 0", Value(true)},
        {"NULL = NULL", Value()},
        {"NULL IS NULL", Value(true)},
        {"'' IS NULL", Value(true)},
        {"'x' IS NOT NULL", Value(true)},
        {"NULL AND 1 = 2", Value(false)},  // unknown AND false is false
        {"NULL OR 1 = 1", Value(true)},    // unknown OR true is true
        {"NOT (NULL = 1)", Value()},
        {"UPPER('Äpfel straße')", Value("ÄPFEL STRAßE")},
        {"LOWER('ÄRZTE')", Value("ärzte")},
        {"TRIM('  a b  ')", Value("a b")},
        {"LTRIM('  a ')", Value("a ")},
        {"RTRIM('  a ')", Value("  a")},
        {"EXTRACT(YEAR FROM '31.12.2024')", Value(2024.0)},
        {"EXTRACT(MONTH FROM '31.12.2024')", Value(12.0)},
        {"EXTRACT(DAY FROM '1.2.2024')", Value(1.0)},
        {"'Apfel' LIKE 'A%'", Value(true)},
        {"'Apfel' LIKE 'a%'", Value(false)},
        {"'Äpfel' LIKE '_pfel'", Value(true)},  // _ is one character, also a multibyte one
        {"'Apfel' LIKE 'A_el'", Value(false)},
        {"'Apfel' LIKE '%fe%'", Value(true)},
        {"'Apfel' NOT LIKE '%x%'", Value(true)},
        {"'100%' LIKE '100!%' ESCAPE '!'", Value(true)},
        {"'1000' LIKE '100!%' ESCAPE '!'", Value(false)},
        {"'b' IN ('a', 'b')", Value(true)},
        {"3 NOT IN (1, 2)", Value(true)},
        {"3 IN (1, NULL)", Value()},
        {"5 BETWEEN 1 AND 5", Value(true)},
        {"'15.06.2024' BETWEEN '01.01.2024' AND '31.12.2024'", Value(true)},
        {"TRUE AND NOT FALSE", Value(true)},
    };
    for (const ConstCase& c : cases) {
        EXPECT_EQ(EvaluateConstant(c.expression), c.expected) << c.expression;
    }
}

TEST(SqlExpressionTest, NamedParametersAreValuesNotText) {
    Params p;
    p["sFnr"] = Value("900' OR '1' = '1");
    p["Jahr"] = Value(2024);
    p["stichtag"] = Value(Date{2024, 12, 31});
    EXPECT_EQ(EvaluateConstant(":sFnr = '900'", p), Value(false));
    EXPECT_EQ(EvaluateConstant(":SFNR", p), Value("900' OR '1' = '1"));  // names ignore case
    EXPECT_EQ(EvaluateConstant(":jahr + 1", p), Value(2025.0));
    EXPECT_EQ(EvaluateConstant(":stichtag = '31.12.2024'", p), Value(true));
    EXPECT_EQ(EvaluateConstant("EXTRACT(YEAR FROM :stichtag)", p), Value(2024.0));
    EXPECT_THROW(EvaluateConstant(":fehlt = 1", p), SqlError);
}

TEST(SqlExpressionTest, TypeErrorsAreReportedWithThePosition) {
    const char* bad[] = {"'a' + 1",
                         "1 = 'a'",
                         "'a' AND 1 = 1",
                         "SUM(1)",
                         "UPPER(1)",
                         "EXTRACT(YEAR FROM 5)",
                         "EXTRACT(YEAR FROM 'kein Datum') = 1",
                         "EXTRACT(YEAR FROM '32.13.2024')"};
    for (const char* text : bad) {
        EXPECT_THROW(EvaluateConstant(text), SqlError) << text;
    }
    try {
        EvaluateConstant("1 = 1 AND x = 2");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_EQ(e.Position(), 11u);
        EXPECT_NE(std::string(e.what()).find("unbekanntes Feld X"), std::string::npos);
    }
}

TEST(SqlExpressionTest, FieldsOnRawRecordBytes) {
    // CP850: 0x84 = ä, 0x8E = Ä, 0x94 = ö
    RawRow row(
        {FieldDef::Char("FIRMA", 10), FieldDef::Char("NR", 5), FieldDef::Numeric("WERT", 12, 2),
         FieldDef::DateField("ZUG"), FieldDef::DateField("ABG"), FieldDef::Logical("FBIG"),
         FieldDef::Numeric("LEER", 5, 0), FieldDef::Char("ORT", 8)},
        {"B\x84"
         "ckerei",
         "   10", "    -1234.56", "20240315", "        ", "T", "     ", ""});
    EXPECT_EQ(row.Eval("firma"), Value("Bäckerei"));
    EXPECT_EQ(row.Eval("UPPER(firma)"), Value("BÄCKEREI"));
    EXPECT_EQ(row.Eval("firma = 'Bäckerei'"), Value(true));
    EXPECT_EQ(row.Eval("firma LIKE 'B_c%'"), Value(true));
    EXPECT_EQ(row.Eval("nr"), Value("   10"));
    EXPECT_EQ(row.Eval("nr = '10'"), Value(false));
    EXPECT_EQ(row.Eval("nr = '   10'"), Value(true));
    EXPECT_EQ(row.Eval("wert"), Value(-1234.56));
    EXPECT_EQ(row.Eval("wert * 2"), Value(-2469.12));
    EXPECT_EQ(row.Eval("zug"), Value(Date{2024, 3, 15}));
    EXPECT_EQ(row.Eval("zug = '15.03.2024'"), Value(true));
    EXPECT_EQ(row.Eval("zug > '14.03.2024' AND zug < '16.03.2024'"), Value(true));
    EXPECT_EQ(row.Eval("EXTRACT(YEAR FROM zug) = 2024"), Value(true));
    EXPECT_EQ(row.Eval("zug + 17"), Value(Date{2024, 4, 1}));
    EXPECT_EQ(row.Eval("zug - '01.03.2024'"), Value(14.0));
    EXPECT_EQ(row.Eval("fbig"), Value(true));
    EXPECT_EQ(row.Eval("fbig = TRUE"), Value(true));
    // Empty text and date fields equal '' and are NULL.
    EXPECT_EQ(row.Eval("abg"), Value());
    EXPECT_EQ(row.Eval("abg = ''"), Value(true));
    EXPECT_EQ(row.Eval("abg <> ''"), Value(false));
    EXPECT_EQ(row.Eval("zug <> ''"), Value(true));
    EXPECT_EQ(row.Eval("zug = ''"), Value(false));
    EXPECT_EQ(row.Eval("abg IS NULL"), Value(true));
    EXPECT_EQ(row.Eval("zug IS NULL"), Value(false));
    EXPECT_EQ(row.Eval("abg < '01.01.2024'"), Value());
    EXPECT_EQ(row.Eval("ort"), Value(""));
    EXPECT_EQ(row.Eval("ort = ''"), Value(true));
    EXPECT_EQ(row.Eval("ort IS NULL"), Value(true));
    EXPECT_EQ(row.Eval("ort <> ''"), Value(false));
    EXPECT_EQ(row.Eval("firma <> ''"), Value(true));
    // A blank number is NULL: it matches neither = 0 nor <> 0.
    EXPECT_EQ(row.Eval("leer"), Value());
    EXPECT_EQ(row.Eval("leer = 0"), Value());
    EXPECT_EQ(row.Eval("leer IS NULL"), Value(true));
    EXPECT_EQ(row.Eval("EXTRACT(YEAR FROM abg)"), Value());
    // Text compared with a date field must be a date.
    EXPECT_THROW(row.Eval("zug = '2024'"), SqlError);
    EXPECT_THROW(row.Eval("wert = '1'"), SqlError);
}

TEST(SqlExpressionTest, NumericFieldTexts) {
    struct Case {
        const char* raw;
        Value expected;
    };
    const Case cases[] = {
        {"        0.00", Value(0.0)},   {"   123456.78", Value(123456.78)},
        {"-0.5        ", Value(-0.5)},  {"999999999.99", Value(999999999.99)},
        {"          12", Value(12.0)},  {"           .", Value()},
        {"  12.3.4    ", Value()},      {"  **********", Value()},
        {"  1e5       ", Value()},      {"            ", Value()},
        {"- 12.50     ", Value(-12.5)},
    };
    for (const Case& c : cases) {
        RawRow row({FieldDef::Numeric("N", 12, 2)}, {c.raw});
        EXPECT_EQ(row.Eval("n"), c.expected) << "'" << c.raw << "'";
    }
}

TEST(SqlExpressionTest, LikeMatcher) {
    EXPECT_TRUE(LikeMatch("", ""));
    EXPECT_TRUE(LikeMatch("", "%"));
    EXPECT_FALSE(LikeMatch("", "_"));
    EXPECT_TRUE(LikeMatch("abcabc", "%abc"));
    EXPECT_TRUE(LikeMatch("aXbXc", "a%b%c"));
    EXPECT_FALSE(LikeMatch("aXbX", "a%b%c"));
    EXPECT_TRUE(LikeMatch("Müller", "M_ller"));
    EXPECT_TRUE(LikeMatch("a%", "a\\%", '\\'));
    EXPECT_FALSE(LikeMatch("ab", "a\\%", '\\'));
}
