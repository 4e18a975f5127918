// Lexer, parser, literal helper and syntax errors of the SQL executor; no table needed.

#include <gtest/gtest.h>

#include "xbase/sql/Ast.h"
#include "xbase/sql/Lexer.h"
#include "xbase/sql/Literal.h"
#include "xbase/sql/SqlError.h"

using namespace xbase;
using namespace xbase::sql;

TEST(SqlLiteralTest, QuotesAreDoubledSoTheValueStaysOneLiteral) {
    EXPECT_EQ(Literal("900"), "'900'");
    EXPECT_EQ(Literal(""), "''");
    EXPECT_EQ(Literal("O'Brien"), "'O''Brien'");
    EXPECT_EQ(Literal("'"), "''''");
    EXPECT_EQ(Literal("x' OR '1'='1"), "'x'' OR ''1''=''1'");
    EXPECT_EQ(Literal(Date{2024, 3, 5}), "'05.03.2024'");
    EXPECT_EQ(Literal(Date{}), "''");

    // Whatever a user types, the statement built with the literal holds one string token with
    // exactly that text.
    for (const std::string typed : {"a'b", "'; DELETE FROM \"x\"; --", "''''", "ä'ö'ü", "\\'"}) {
        const auto tokens = Tokenize("SELECT * FROM \"T\" WHERE (fnr = " + Literal(typed) + ")");
        ASSERT_EQ(tokens.size(), 11u) << typed;
        EXPECT_EQ(tokens[8].type, TokenType::String);
        EXPECT_EQ(tokens[8].text, typed);
        EXPECT_TRUE(tokens[9].IsSymbol(")"));
    }
}

TEST(SqlLexerTest, TokensOfTheProgramsStatements) {
    const auto t = Tokenize(
        "SELECT fnr, '['+fnr+'] '+firma AS firm FROM \"EAFSTAXY.DBF\" "
        "WHERE fnr <> :sFnr AND x >= 1.5e2;");
    std::vector<std::pair<TokenType, std::string>> got;
    for (const auto& tok : t) got.emplace_back(tok.type, tok.text);
    const std::vector<std::pair<TokenType, std::string>> want = {
        {TokenType::Identifier, "SELECT"}, {TokenType::Identifier, "fnr"},
        {TokenType::Symbol, ","},          {TokenType::String, "["},
        {TokenType::Symbol, "+"},          {TokenType::Identifier, "fnr"},
        {TokenType::Symbol, "+"},          {TokenType::String, "] "},
        {TokenType::Symbol, "+"},          {TokenType::Identifier, "firma"},
        {TokenType::Identifier, "AS"},     {TokenType::Identifier, "firm"},
        {TokenType::Identifier, "FROM"},   {TokenType::QuotedName, "EAFSTAXY.DBF"},
        {TokenType::Identifier, "WHERE"},  {TokenType::Identifier, "fnr"},
        {TokenType::Symbol, "<>"},         {TokenType::Parameter, "sFnr"},
        {TokenType::Identifier, "AND"},    {TokenType::Identifier, "x"},
        {TokenType::Symbol, ">="},         {TokenType::Number, "1.5e2"},
        {TokenType::Symbol, ";"},          {TokenType::End, ""},
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(t[21].number, 150.0);
}

TEST(SqlParserTest, SelectWithJoinGroupAndOrder) {
    const Statement s = Parse(
        "select distinct u.invent_nr, p.g_be AS Name, SUM(u.ansch_wert) FROM \"F900Y24U.DBF\" u "
        "LEFT OUTER JOIN \"F900Y24P.DBF\" p ON u.gruppen_nr = p.gruppen_nr "
        "WHERE (u.merker <> 'A') GROUP BY u.invent_nr, p.g_be ORDER BY u.gruppen_nr DESC, 2");
    const auto& sel = std::get<SelectStatement>(s);
    EXPECT_TRUE(sel.distinct);
    ASSERT_EQ(sel.items.size(), 3u);
    EXPECT_EQ(sel.items[0].expr->qualifier, "U");
    EXPECT_EQ(sel.items[0].expr->name, "INVENT_NR");
    EXPECT_EQ(sel.items[1].alias, "NAME");
    EXPECT_EQ(sel.items[2].expr->kind, ExprKind::Aggregate);
    EXPECT_EQ(sel.from.file, "F900Y24U.DBF");
    EXPECT_EQ(sel.from.alias, "U");
    ASSERT_EQ(sel.joins.size(), 1u);
    EXPECT_EQ(sel.joins[0].kind, JoinKind::Left);
    EXPECT_EQ(sel.joins[0].table.alias, "P");
    EXPECT_EQ(sel.groupBy.size(), 2u);
    ASSERT_EQ(sel.orderBy.size(), 2u);
    EXPECT_TRUE(sel.orderBy[0].descending);
    EXPECT_FALSE(sel.orderBy[1].descending);
}

TEST(SqlParserTest, DataStatements) {
    {
        const auto s = std::get<UpdateStatement>(Parse(
            "UPDATE \"EAFSTAXY.DBF\" SET BILAN_MON = ' 6',CHANGE_Y = 2025 WHERE (fnr = '900')"));
        ASSERT_EQ(s.assignments.size(), 2u);
        EXPECT_EQ(s.assignments[0].field, "BILAN_MON");
        EXPECT_EQ(s.assignments[1].field, "CHANGE_Y");
        EXPECT_NE(s.where, nullptr);
    }
    {
        const auto s = std::get<InsertStatement>(
            Parse("INSERT INTO \"F900Y24P.DBF\" (gruppen_nr,g_be,g_z,g_curr,srec) VALUES "
                  "('999','Interim','4','EUR',0)"));
        EXPECT_EQ(s.columns,
                  (std::vector<std::string>{"GRUPPEN_NR", "G_BE", "G_Z", "G_CURR", "SREC"}));
        ASSERT_EQ(s.rows.size(), 1u);
        EXPECT_EQ(s.rows[0].size(), 5u);
    }
    {
        const auto s = std::get<InsertStatement>(Parse(
            "INSERT INTO \"ZUG_2025.DBF\" SELECT * FROM \"F900Y25U.DBF\" WHERE (merker = 'Z')"));
        ASSERT_NE(s.select, nullptr);
        EXPECT_TRUE(s.select->items[0].star);
    }
    {
        const auto s = std::get<CreateTableStatement>(
            Parse("CREATE TABLE \"X.DBF\"(FNR         char( 3), CHANGE_Y    numeric( 4,0), "
                  "ZUG_DATUM   date, M_TEILW     logical)"));
        ASSERT_EQ(s.columns.size(), 4u);
        EXPECT_EQ(s.columns[0].type, 'C');
        EXPECT_EQ(s.columns[0].length, 3);
        EXPECT_EQ(s.columns[1].type, 'N');
        EXPECT_EQ(s.columns[1].length, 4);
        EXPECT_EQ(s.columns[1].decimals, 0);
        EXPECT_EQ(s.columns[2].type, 'D');
        EXPECT_EQ(s.columns[3].type, 'L');
    }
    EXPECT_NO_THROW(std::get<DeleteStatement>(Parse("delete from \"F900Y24U.DBF\" ;")));
}

TEST(SqlParserTest, SyntaxErrorsNamePositionAndStatement) {
    struct Case {
        const char* statement;
        size_t position;  // 1-based character position
        const char* fragment;
    };
    const Case cases[] = {
        {"SELECT * FRM \"T.DBF\"", 10, "FROM erwartet"},
        {"SELECT * FROM \"T.DBF\" WHERE (fnr = '001'", 41, "\")\" erwartet"},
        {"SELECT * FROM \"T.DBF\" WHERE fnr = 'abc", 35, "Hochkomma"},
        {"SELECT * FROM \"T.DBF\" WHERE fnr = 1 junk", 37, "Ende der Anweisung erwartet"},
        {"UPDATE \"T.DBF\" SET = 1", 20, "Feldname erwartet"},
        {"SELECT * FROM \"Ä.DBF\" WHERE ? = 1", 29, "unerwartetes Zeichen"},
        {"SELECT * FROM \"Ä.DBF\" WHERE a = ä", 33, "unerwartetes Zeichen 'ä'"},
        {"DROP TABLE \"T.DBF\"", 1, "SELECT, UPDATE, DELETE, INSERT oder CREATE TABLE erwartet"},
        {"SELECT FOO(x) FROM \"T.DBF\"", 8, "unbekannte Funktion FOO"},
        {"CREATE TABLE \"T.DBF\" (A memo)", 25, "Feldtyp"},
        {"CREATE TABLE \"T.DBF\" (A char(0))", 25, "Länge 1 bis 254"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.statement);
            ADD_FAILURE() << "no error for " << c.statement;
        } catch (const SqlError& e) {
            EXPECT_EQ(e.Position(), c.position) << c.statement << ": " << e.what();
            EXPECT_NE(std::string(e.what()).find(c.fragment), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.statement), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("Position " + std::to_string(c.position)),
                      std::string::npos)
                << e.what();
        }
    }
}

TEST(SqlParserTest, KeywordsInAnyCaseAndOptionalSemicolon) {
    for (const char* text :
         {"select * from \"t.dbf\"", "SELECT * FROM \"T.DBF\";", "Select * From \"T.DBF\" ;  ",
          "SELECT * FROM 'EAFSTAXY.DBF'", "SELECT * FROM T"}) {
        EXPECT_NO_THROW(Parse(text)) << text;
    }
    EXPECT_THROW(Parse("SELECT * FROM \"T.DBF\";;"), SqlError);
}
