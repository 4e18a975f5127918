/*
 * Checks the table helpers on two levels: text functions against literal results, and file
 * operations on a real group table. The fixture creates that table with three groups in a fresh
 * directory before each of its tests, so changes do not carry over. The tests act through a path
 * or an open dataset and then look at the result another way, such as raw record counts, tag
 * lists, header bytes or the index check of the db tool. FakePrompt plays the user: it supplies
 * answers and collects questions and error texts.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "StoreTestSupport.h"
#include "store/Locations.h"
#include "store/SqlTemplate.h"
#include "store/TableLayouts.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "xbase/CdxIndex.h"
#include "xbase/Dataset.h"
#include "xbase/DbfTable.h"
#include "xbase/XbaseError.h"

namespace {

using storetest::FakePrompt;

// Each text has its own form for none, one and many, and numbers from 1000 on are grouped with
// periods. The two record texts differ only at zero: "Kein Datensatz" against "Keine Datensätze"
// in the short form.
TEST(CountTextTest, Cases) {
    EXPECT_EQ(tavo::ClientCountText(0), "Keine Mandanten");
    EXPECT_EQ(tavo::ClientCountText(1), "1 Mandant");
    EXPECT_EQ(tavo::ClientCountText(2), "2 Mandanten");
    EXPECT_EQ(tavo::ClientCountText(999), "999 Mandanten");
    EXPECT_EQ(tavo::ClientCountText(1234), "1.234 Mandanten");
    // The extra word is appended after a blank, and also follows the text for zero.
    EXPECT_EQ(tavo::ClientCountText(1234, "gefunden"), "1.234 Mandanten gefunden");
    EXPECT_EQ(tavo::ClientCountText(0, "gefunden"), "Keine Mandanten gefunden");
    EXPECT_EQ(tavo::RecordCountText(0), "Kein Datensatz");
    EXPECT_EQ(tavo::RecordCountText(1), "1 Datensatz");
    EXPECT_EQ(tavo::RecordCountText(1234567), "1.234.567 Datensätze");
    EXPECT_EQ(tavo::RecordCountTextShort(0), "Keine Datensätze");
    EXPECT_EQ(tavo::RecordCountTextShort(1), "1 Datensatz");
    EXPECT_EQ(tavo::RecordCountTextShort(100000), "100.000 Datensätze");
    EXPECT_EQ(tavo::BookingCountText(0), "Keine Buchung");
    EXPECT_EQ(tavo::BookingCountText(1), "1 Buchung");
    EXPECT_EQ(tavo::BookingCountText(1000, "gelöscht"), "1.000 Buchungen gelöscht");
    // The sign is not counted as a digit when grouping, so -1234 becomes "-1.234".
    EXPECT_EQ(tavo::GroupedNumber(-1234), "-1.234");
    EXPECT_EQ(tavo::GroupedNumber(12), "12");
}

TEST(TextHelperTest, PadLeftFillsAndCuts) {
    EXPECT_EQ(tavo::PadLeft("5", 3), "  5");
    EXPECT_EQ(tavo::PadLeft("12", 5, QLatin1Char('0')), "00012");
    EXPECT_EQ(tavo::PadLeft("123", 3), "123");
    // A longer text loses its end.
    EXPECT_EQ(tavo::PadLeft("ABCDEF", 3), "ABC");
    // A width of 0 gives an empty text, which is the cutting rule carried to its end.
    EXPECT_EQ(tavo::PadLeft("ABC", 0), "");
}

TEST(TextHelperTest, AmountsAndRounding) {
    EXPECT_EQ(tavo::FormatAmount(1234.5, QLatin1Char(',')), "1234,50");
    // Amounts are written without grouping, unlike the counts above, and the caller chooses the
    // decimal sign.
    EXPECT_EQ(tavo::FormatAmount(1234567.891, QLatin1Char('.')), "1234567.89");
    EXPECT_EQ(tavo::FormatAmount(-0.005, QLatin1Char(',')), "-0,01");
    // The double nearest to 1.005 lies slightly below it, so plain binary rounding would give
    // 1,00. The expected 1,01 needs rounding on the decimal value, with halves going away from
    // zero, as -0.005 to "-0,01" also shows.
    EXPECT_EQ(tavo::FormatAmount(1.005, QLatin1Char(',')), "1,01");
    EXPECT_EQ(tavo::FormatAmount(0, QLatin1Char(',')), "0,00");
    // Halves go to the even cent.
    EXPECT_DOUBLE_EQ(tavo::RoundToCents(0.125), 0.12);
    // 0.135 is 13.5 cents and goes up to the even 14, while 0.125 is 12.5 cents and goes down to
    // the even 12. FormatAmount treats halves differently, so the two cannot be swapped.
    EXPECT_DOUBLE_EQ(tavo::RoundToCents(0.135), 0.14);
    // 250.51 cents is past the half, so the even rule does not apply and it becomes 251.
    EXPECT_DOUBLE_EQ(tavo::RoundToCents(2.5051), 2.51);
    EXPECT_DOUBLE_EQ(tavo::RoundToCents(-0.125), -0.12);
    EXPECT_DOUBLE_EQ(tavo::RoundToCents(-0.135), -0.14);
    EXPECT_DOUBLE_EQ(tavo::RoundToCents(10.0), 10.0);
}

TEST(TextHelperTest, CaptionsAlignmentAndCharacters) {
    EXPECT_EQ(tavo::KeyFieldCaption("GRUPPEN_NR"), "Gruppennummer");
    EXPECT_EQ(tavo::KeyFieldCaption("gruppen_nr"), "Gruppennummer");
    EXPECT_EQ(tavo::KeyFieldCaption("KNR"), "Kontonummer");
    EXPECT_EQ(tavo::KeyFieldCaption("GNR"), "Gliederungsnummer");
    EXPECT_EQ(tavo::KeyFieldCaption("BBA"), "Belegart");
    // A field without a key caption gives an empty text, so a caller can tell that there is none.
    // FieldCaption instead falls back to the field name, as for ZUG_DATUM below.
    EXPECT_EQ(tavo::KeyFieldCaption("INVENT_NR"), "");
    EXPECT_EQ(tavo::FieldCaption("FIRMA"), "Lieferfirma");
    EXPECT_EQ(tavo::FieldCaption("ANSCHRIFT"), "Lieferantenanschrift");
    EXPECT_EQ(tavo::FieldCaption("BTE_2"), "Buchungstext 2.Zeile");
    EXPECT_EQ(tavo::FieldCaption("FNR"), "MNr");
    EXPECT_EQ(tavo::FieldCaption("ZUG_DATUM"), "ZUG_DATUM");
    EXPECT_EQ(tavo::FieldAlignment("FNR"), Qt::AlignHCenter);
    EXPECT_EQ(tavo::FieldAlignment("KBR"), Qt::AlignRight);
    EXPECT_EQ(tavo::FieldAlignment("GNR"), Qt::AlignRight);
    EXPECT_EQ(tavo::FieldAlignment("FIRMA"), Qt::AlignLeft);
    EXPECT_EQ(tavo::FirstNonBlank("   x y"), QLatin1Char('x'));
    // Text of blanks alone has no such character, and the result is the null QChar rather than a
    // blank.
    EXPECT_TRUE(tavo::FirstNonBlank("   ").isNull());
    EXPECT_EQ(tavo::ReplaceAll("a.b.c", ".", "::"), "a::b::c");
    // An empty search text matches nothing and leaves the input as it is, instead of matching
    // between all characters.
    EXPECT_EQ(tavo::ReplaceAll("abc", "", "x"), "abc");
}

// A group table with three groups in a fresh directory.
class TableUtilFixture : public ::testing::Test {
protected:
    // Creates the table and fills it through the same helpers that are under test. Two groups have
    // g_z '1' and one has '4', so filters on that field give 2 and 1.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_path = storetest::DirPath(m_dir) + QStringLiteral("F900Y20P.DBF");
        ASSERT_TRUE(tavo::CreateTableIfMissing(m_path, tavo::kGroupTableCreate, false));
        for (const char* values :
             {"('  1','Maschinen','1','EUR',0)", "('  2','Fahrzeuge','1','EUR',0)",
              "('999','Interim','4','EUR',0)"}) {
            // The key is right-aligned to three places, so group 1 is stored as two blanks and
            // "1"; conditions in the tests must spell it the same way.
            tavo::InsertRecord(
                m_path,
                QStringLiteral("(gruppen_nr,g_be,g_z,g_curr,srec) VALUES ") + QLatin1String(values),
                m_prompt);
        }
        // InsertRecord reports a failure to the prompt instead of throwing, so a failed insert
        // would go unnoticed without this check.
        ASSERT_TRUE(m_prompt.errors.isEmpty()) << m_prompt.errors.join('\n').toStdString();
    }

    QTemporaryDir m_dir;
    QString m_path;
    // Errors and questions collect here over the whole test, which is why some tests check the
    // size of a list before reading an entry.
    FakePrompt m_prompt;
};

TEST_F(TableUtilFixture, CountUpdateDeleteRoundTrip) {
    EXPECT_EQ(tavo::CountRecords(m_path), 3);
    // The condition may be given bare or with a leading WHERE.
    EXPECT_EQ(tavo::CountRecords(m_path, "(g_z = '1')"), 2);
    EXPECT_EQ(tavo::CountRecords(m_path, "WHERE g_z = '4'"), 1);
    EXPECT_TRUE(tavo::ValueExists(m_path, "GRUPPEN_NR", "999"));
    EXPECT_FALSE(tavo::ValueExists(m_path, "GRUPPEN_NR", "  3"));

    // The value contains an apostrophe, which would end the SQL literal early if SqlFormat put it
    // in unchanged. The lookup that follows shows that it was stored whole.
    EXPECT_EQ(tavo::UpdateRecords(m_path, tavo::SqlFormat("g_be = '%s'", {"Kfz's"}),
                                  tavo::SqlFormat("(gruppen_nr = '%s')", {"  2"})),
              1);
    EXPECT_TRUE(tavo::ValueExists(m_path, "G_BE", "Kfz's"));

    EXPECT_EQ(tavo::DeleteRecords(m_path, "(g_z = '1')", m_prompt), 2);
    EXPECT_EQ(tavo::CountRecords(m_path), 1);
    EXPECT_TRUE(m_prompt.errors.isEmpty());

    // Deleted records stay in the file until it is packed.
    EXPECT_EQ(xbase::DbfTable::Open(m_path.toStdString())->RecordCount(), 3u);
    tavo::PackFile(m_path);
    EXPECT_EQ(xbase::DbfTable::Open(m_path.toStdString())->RecordCount(), 1u);
    EXPECT_EQ(tavo::CountRecords(m_path), 1);
}

TEST_F(TableUtilFixture, FileNamesAreFoundWithoutRegardToCase) {
    const QString lower = storetest::DirPath(m_dir) + QStringLiteral("f900y20p.dbf");
    EXPECT_EQ(tavo::CountRecords(lower), 3);
    EXPECT_TRUE(tavo::ValueExists(lower, "GRUPPEN_NR", "999"));
    // Finds the existing upper-case file and reports success. Had it taken the name literally, a
    // second table would have appeared beside the first, which the next check rules out.
    EXPECT_TRUE(tavo::CreateTableIfMissing(lower, tavo::kGroupTableCreate, false));
    EXPECT_FALSE(QFileInfo::exists(lower));
}

// A missing table is not treated alike everywhere: counting and updating return 0, ValueExists
// throws a UserError that names the file, and deleting returns 0 but reports to the prompt.
TEST_F(TableUtilFixture, MissingFiles) {
    const QString missing = storetest::DirPath(m_dir) + QStringLiteral("F900Y19P.DBF");
    EXPECT_EQ(tavo::CountRecords(missing), 0);
    EXPECT_EQ(tavo::UpdateRecords(missing, "srec = 1", ""), 0);
    try {
        tavo::ValueExists(missing, "GRUPPEN_NR", "999");
        // Reached only if no exception came. Without it, a call that simply returned would pass
        // the test.
        FAIL() << "no error";
    } catch (const tavo::UserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Datei '%1' nicht vorhanden").arg(missing));
    }
    // Failing deletes and inserts are reported and do not stop the caller.
    EXPECT_EQ(tavo::DeleteRecords(missing, "", m_prompt), 0);
    ASSERT_EQ(m_prompt.errors.size(), 1);
    EXPECT_EQ(m_prompt.errors[0], QStringLiteral("\"%1\"").arg(missing));
    tavo::InsertRecord(m_path, "(nofield) VALUES ('x')", m_prompt);
    ASSERT_EQ(m_prompt.errors.size(), 2);
    // The report holds the path in quotes followed by the statement part that failed, so the user
    // can see which insert was meant.
    EXPECT_EQ(m_prompt.errors[1], QStringLiteral("\"%1\" (nofield) VALUES ('x')").arg(m_path));
    EXPECT_EQ(tavo::CountRecords(m_path), 3);
}

TEST_F(TableUtilFixture, ValuesCannotChangeTheStatement) {
    // The value is compared as a whole; it does not widen the condition.
    EXPECT_FALSE(tavo::ValueExists(m_path, "GRUPPEN_NR", "x' OR 'a' = 'a"));
    // A field name becomes part of the statement itself and cannot be passed as a value, so text
    // that is more than a name is refused with an exception before any comparison.
    EXPECT_THROW(tavo::ValueExists(m_path, "GRUPPEN_NR = GRUPPEN_NR OR G_Z", "1"),
                 std::invalid_argument);
}

TEST_F(TableUtilFixture, ConfirmUpdateWithoutMatchAsksNothing) {
    // The new value comes before the old one in the argument list. With no record holding '  5'
    // there is nothing to change, and the result is still true, so the caller may go on.
    EXPECT_TRUE(tavo::ConfirmUpdate(m_path, "GRUPPEN_NR", "  7", "  5", m_prompt));
    EXPECT_TRUE(m_prompt.questions.isEmpty());
    EXPECT_EQ(tavo::CountRecords(m_path, "(gruppen_nr = '  7')"), 0);
}

TEST_F(TableUtilFixture, ConfirmUpdateYesChangesEveryRecord) {
    // Adds a second record with key '  1'. The table accepts the duplicate, and the question must
    // then speak of two records.
    tavo::InsertRecord(m_path, "(gruppen_nr,g_be) VALUES ('  1','Zweiter')", m_prompt);
    m_prompt.answers = {true};
    EXPECT_TRUE(tavo::ConfirmUpdate(m_path, "GRUPPEN_NR", "  5", "  1", m_prompt));
    ASSERT_EQ(m_prompt.questions.size(), 1);
    EXPECT_EQ(m_prompt.questions[0],
              QStringLiteral("Gruppennummer : 2 Datensätze von '  1' nach '  5' updaten?"));
    EXPECT_EQ(tavo::CountRecords(m_path, "(gruppen_nr = '  1')"), 0);
    EXPECT_EQ(tavo::CountRecords(m_path, "(gruppen_nr = '  5')"), 2);
}

TEST_F(TableUtilFixture, ConfirmUpdateNoLeavesTheRecords) {
    m_prompt.answers = {false};
    // The answer no gives false, which sets it apart from the case without a match, where nothing
    // is changed either but the result is true.
    EXPECT_FALSE(tavo::ConfirmUpdate(m_path, "GRUPPEN_NR", "  5", "  2", m_prompt));
    ASSERT_EQ(m_prompt.questions.size(), 1);
    EXPECT_EQ(m_prompt.questions[0],
              QStringLiteral("Gruppennummer : 1 Datensatz von '  2' nach '  5' updaten?"));
    EXPECT_EQ(tavo::CountRecords(m_path, "(gruppen_nr = '  2')"), 1);
    EXPECT_EQ(tavo::CountRecords(m_path, "(gruppen_nr = '  5')"), 0);
}

TEST_F(TableUtilFixture, IndexRebuildAndDrop) {
    tavo::RebuildIndexOfFile(m_path);
    QString out;
    EXPECT_EQ(storetest::RunDbTool({"index", m_path}, &out), 0) << out.toStdString();
    EXPECT_TRUE(out.contains("GRUPPEN_NR")) << out.toStdString();
    {
        // The block closes the table again before the index is dropped.
        auto t = xbase::DbfTable::Open(m_path.toStdString());
        ASSERT_EQ(t->TagNames().size(), 1u);
        EXPECT_EQ(t->TagNames()[0], "GRUPPEN_NR");
        ASSERT_NE(t->Index(), nullptr);
        EXPECT_EQ(t->Index()->FindTag("GRUPPEN_NR")->Entries().size(), 3u);
    }
    tavo::DropIndexesOfFile(m_path);
    EXPECT_FALSE(QFileInfo::exists(storetest::DirPath(m_dir) + "F900Y20P.CDX"));
    auto t = xbase::DbfTable::Open(m_path.toStdString());
    EXPECT_TRUE(t->TagNames().empty());
    // Bit 0 of the table flags marks a table that has an index file. If it stayed set after the
    // file was deleted, a reader would look for an index that is gone.
    EXPECT_EQ(t->TableFlags() & 1, 0);
}

// Whatever the old index holds (another tag, damaged pages, a ".MDX" beside it), the rebuild
// leaves the one tag over every record, and a table that is not there stays an error.
TEST_F(TableUtilFixture, IndexRebuildReplacesAnyOldIndex) {
    const QString dir = storetest::DirPath(m_dir);
    {
        auto t = xbase::DbfTable::Open(m_path.toStdString(), {xbase::OpenMode::Exclusive, false});
        // Puts a foreign tag beside the right one, so a rebuild that merely refreshed existing
        // tags would leave two.
        t->RebuildIndex({{"G_BE", "G_BE"}, {"GRUPPEN_NR", "GRUPPEN_NR"}});
    }
    QFile cdx(dir + "F900Y20P.CDX");
    // ReadWrite keeps the contents of the file; WriteOnly alone would empty it, and the damage
    // would no longer sit inside an otherwise complete index.
    ASSERT_TRUE(cdx.open(QIODevice::ReadWrite));
    ASSERT_TRUE(cdx.seek(1024));
    // Overwrites 512 bytes starting at offset 1024, so the rebuild cannot depend on reading the
    // old index.
    ASSERT_EQ(cdx.write(QByteArray(512, '\xff')), 512);
    cdx.close();
    QFile mdx(dir + "F900Y20P.MDX");
    ASSERT_TRUE(mdx.open(QIODevice::WriteOnly));
    mdx.close();

    tavo::RebuildIndexOfFile(m_path);
    EXPECT_FALSE(QFileInfo::exists(dir + "F900Y20P.MDX"));
    QString out;
    EXPECT_EQ(storetest::RunDbTool({"index", m_path}, &out), 0) << out.toStdString();
    auto t = xbase::DbfTable::Open(m_path.toStdString());
    EXPECT_EQ(t->TagNames(), std::vector<std::string>{"GRUPPEN_NR"});
    EXPECT_EQ(t->Index()->FindTag("GRUPPEN_NR")->Entries().size(), 3u);

    EXPECT_THROW(tavo::RebuildIndexOfFile(dir + "F900Y21P.DBF"), xbase::XbaseError);
}

TEST_F(TableUtilFixture, NoTagForANameWithoutKey) {
    const QString other = storetest::DirPath(m_dir) + QStringLiteral("F900Y20R.DBF");
    // The copy has the same records and fields as the group table and differs in the last letter
    // of its name. That no tag is made shows that the key is chosen by file name and not by
    // content.
    ASSERT_TRUE(QFile::copy(m_path, other));
    tavo::RebuildIndexOfFile(other);
    EXPECT_FALSE(QFileInfo::exists(storetest::DirPath(m_dir) + "F900Y20R.CDX"));
    EXPECT_TRUE(xbase::DbfTable::Open(other.toStdString())->TagNames().empty());
}

TEST_F(TableUtilFixture, OpenDatasetMembersCloseAndReopen) {
    xbase::Dataset ds(m_path.toStdString());
    ds.Open();
    EXPECT_EQ(tavo::TableFilePath(ds), m_path);
    EXPECT_EQ(tavo::TableDirectory(ds), storetest::DirPath(m_dir));
    EXPECT_EQ(tavo::StructureSignature(ds), tavo::kGroupTableSignature);
    EXPECT_TRUE(tavo::HasStructure(ds, 333));

    tavo::RebuildIndex(ds);
    // The rebuild leaves the dataset open, so the caller need not open it again. Packing does the
    // same further down.
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.Table().TagNames().size(), 1u);

    EXPECT_EQ(tavo::DeleteFromTable(ds, "(gruppen_nr = '  1')", m_prompt), 1);
    tavo::PackOpenTable(ds);
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.Table().RecordCount(), 2u);
    EXPECT_EQ(ds.RecordCount(), 2);

    tavo::DropIndexes(ds);
    // Dropping the indexes, in contrast, leaves the dataset closed, so it has to be opened before
    // the table is used again.
    EXPECT_FALSE(ds.Active());
    EXPECT_TRUE(tavo::TryOpen(ds));
    EXPECT_TRUE(ds.Table().TagNames().empty());

    // Creating a dataset for a file that does not exist is no error yet. TryOpen answers false,
    // while asking for the table's path throws.
    xbase::Dataset missing(storetest::DirPath(m_dir).toStdString() + "NIX.DBF");
    EXPECT_FALSE(tavo::TryOpen(missing));
    EXPECT_THROW(tavo::TableFilePath(missing), xbase::XbaseError);
}

TEST_F(TableUtilFixture, ConnectionAndDatasetOnTheTableDirectory) {
    // Takes the path of a table, and the connection then points at the directory that holds it.
    const auto connection = tavo::OpenConnection(m_path);
    EXPECT_EQ(QString::fromStdString(connection.Directory().string()), storetest::DirPath(m_dir));
    auto table = tavo::NewTable(connection, "f900y20p.dbf");
    EXPECT_FALSE(table->Active());
    table->Open();
    EXPECT_EQ(table->RecordCount(), 3);
    // The table was asked for in lower case, but the path reported is that of the real file.
    EXPECT_EQ(tavo::TableFilePath(*table), m_path);
}

TEST(SqlWorkFilesTest, OnlyTheEngineResultTablesGo) {
    QTemporaryDir dir;
    const QString program = storetest::DirPath(dir);
    tavo::PathRec().ProgramDir = program;
    // The two result tables differ in case and in the number of digits, and both must go.
    // "_QSQL.CDX" shares the prefix but is no table, and EAFSTAXY.DBF is a table without the
    // prefix, so both stay.
    for (const char* name : {"_QSQL0001.DBF", "_qsql17.dbf", "_QSQL.CDX", "EAFSTAXY.DBF"}) {
        QFile f(program + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FakePrompt prompt;
    tavo::DeleteSqlWorkFiles(prompt);
    // The directory is a process-wide setting and is cleared right after the call, so later tests
    // do not work on it.
    tavo::PathRec().ProgramDir.clear();
    EXPECT_EQ(QDir(program).entryList(QDir::Files, QDir::Name),
              QStringList({"EAFSTAXY.DBF", "_QSQL.CDX"}));
    EXPECT_TRUE(prompt.errors.isEmpty());
}

TEST_F(TableUtilFixture, CreateWithReplaceStartsEmpty) {
    tavo::RebuildIndexOfFile(m_path);
    ASSERT_TRUE(QFileInfo::exists(storetest::DirPath(m_dir) + "F900Y20P.CDX"));
    // Without replace an existing table is kept.
    EXPECT_TRUE(tavo::CreateTableIfMissing(m_path, tavo::kGroupTableCreate, false));
    EXPECT_EQ(tavo::CountRecords(m_path), 3);
    // Replacing an existing table also removes its index, which would otherwise still point to
    // records that are gone.
    EXPECT_TRUE(tavo::CreateTableIfMissing(m_path, tavo::kGroupTableCreate, true));
    EXPECT_EQ(tavo::CountRecords(m_path), 0);
    EXPECT_FALSE(QFileInfo::exists(storetest::DirPath(m_dir) + "F900Y20P.CDX"));
}

TEST_F(TableUtilFixture, DetachIndexClearsTheHeaderBytes) {
    tavo::RebuildIndexOfFile(m_path);
    tavo::DetachIndex(m_path);
    EXPECT_FALSE(QFileInfo::exists(storetest::DirPath(m_dir) + "F900Y20P.CDX"));
    const QByteArray bytes = storetest::ReadAll(m_path);
    // Guards the two reads below, which would otherwise go past the end of a file that is too
    // short.
    ASSERT_GT(bytes.size(), 30);
    EXPECT_EQ(bytes[28], '\0');
    EXPECT_EQ(bytes[29], '\0');
    // Detaching touches the header and the index file but not the records, so all three must still
    // be found.
    EXPECT_EQ(tavo::CountRecords(m_path), 3);
}

}  // namespace
