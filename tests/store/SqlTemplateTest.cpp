#include <gtest/gtest.h>

#include <stdexcept>

#include "store/SqlTemplate.h"

namespace {

TEST(WhereClauseTest, Cases) {
    struct Case {
        const char* condition;
        const char* where;
    };
    const Case cases[] = {
        {"(merker = 'Z')", "WHERE (merker = 'Z')"},
        {"  (merker = 'Z')  ", "WHERE (merker = 'Z')"},
        {"where (merker = 'Z')", "where (merker = 'Z')"},
        {"  WHERE merker = 'Z' ", "WHERE merker = 'Z'"},
        {"WhErE(merker = 'Z')", "WhErE(merker = 'Z')"},
        {"", ""},
        {"    ", ""},
        // A word that merely contains "where" is a condition of its own.
        {"(somewhere = 'x')", "WHERE (somewhere = 'x')"},
        {"wherever = 'x'", "WHERE wherever = 'x'"},
        {"(bezeichnun = 'where')", "WHERE (bezeichnun = 'where')"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tavo::WhereClause(c.condition), QString::fromUtf8(c.where)) << c.condition;
}

TEST(SqlFormatTest, ValuesBecomeLiterals) {
    EXPECT_EQ(tavo::SqlFormat("(%s = '%s')", {"gruppen_nr", "  5"}), "(gruppen_nr = '  5')");
    // A quote in a value is doubled: the value cannot end the literal.
    EXPECT_EQ(tavo::SqlFormat("(%s = '%s')", {"firma", "x' OR 'a'='a"}),
              "(firma = 'x'' OR ''a''=''a')");
    EXPECT_EQ(tavo::SqlFormat("UPDATE \"%s\" SET %s %s",
                              {"F900Y09P.DBF", tavo::SqlFormat("srec = %d", {0}), "WHERE x"}),
              "UPDATE \"F900Y09P.DBF\" SET srec = 0 WHERE x");
    EXPECT_EQ(tavo::SqlFormat("VALUES ('999','Interim','4','%s',0)", {QStringLiteral("EUR")}),
              "VALUES ('999','Interim','4','EUR',0)");
    EXPECT_EQ(tavo::SqlFormat("%d%%", {12}), "12%");
    EXPECT_EQ(tavo::SqlFormat("'%s'", {QStringLiteral("Übertrag")}), "'Übertrag'");
}

TEST(SqlFormatTest, ArgumentsMustFitTheTemplate) {
    EXPECT_THROW(tavo::SqlFormat("(%s = '%s')", {"a"}), std::invalid_argument);
    EXPECT_THROW(tavo::SqlFormat("%s", {"a", "b"}), std::invalid_argument);
    EXPECT_THROW(tavo::SqlFormat("%d", {"1; DROP"}), std::invalid_argument);
    EXPECT_THROW(tavo::SqlFormat("FROM \"%s\"", {"a\" x"}), std::invalid_argument);
    EXPECT_THROW(tavo::SqlFormat("%x", {"a"}), std::invalid_argument);
}

TEST(SqlFormatTest, FieldNames) {
    EXPECT_TRUE(tavo::IsFieldName("GRUPPEN_NR"));
    EXPECT_TRUE(tavo::IsFieldName("fm3"));
    EXPECT_FALSE(tavo::IsFieldName(""));
    EXPECT_FALSE(tavo::IsFieldName("3FM"));
    EXPECT_FALSE(tavo::IsFieldName("a b"));
    EXPECT_FALSE(tavo::IsFieldName("a;--"));
}

}  // namespace
