/*
 * Checks that upgrading an old DBF table to the current layout keeps its records, and that a
 * refused, failed or interrupted upgrade still leaves a readable table under its name. The
 * fixture's builders write old tables into one temporary directory, while a global path setting
 * sends the work copies to a second one. The tests take a snapshot as records or raw bytes, run
 * the upgrade, then compare it with the table, its ".OLD" file and the work directory. Hooks
 * passed to the upgrade spoil the copy or stop the process between steps. The last test checks
 * value conversion without any file.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "StoreTestSupport.h"
#include "store/FileUtil.h"
#include "store/Locations.h"
#include "store/TableLayouts.h"
#include "store/TableUpgrade.h"
#include "store/TableUtil.h"
#include "xbase/Dataset.h"
#include "xbase/DbfTable.h"
#include "xbase/XbaseError.h"

namespace {

using xbase::Value;

// Takes the list by value, so the caller's layout stays as it was. A name that is not in the list
// removes nothing and gives the list back unchanged.
std::vector<xbase::FieldDef> Without(std::vector<xbase::FieldDef> fields, const char* name) {
    std::erase_if(fields, [&](const xbase::FieldDef& f) { return f.name == name; });
    return fields;
}

// Every live record as field name -> value.
std::vector<std::map<std::string, Value>> ReadAllRecords(const QString& path) {
    auto t = xbase::DbfTable::Open(path.toStdString(), {xbase::OpenMode::ReadOnly, false});
    std::vector<std::map<std::string, Value>> rows;
    // Record numbers start at 1, and RecordCount() includes deleted records, so those have to be
    // skipped one by one. Four records with the last one deleted give three rows.
    for (uint32_t i = 1; i <= t->RecordCount(); ++i) {
        const xbase::Record r = t->Read(i);
        if (r.IsDeleted()) continue;
        std::map<std::string, Value> row;
        for (int f = 0; f < t->FieldCount(); ++f) row[t->Fields()[f].name] = r.Get(f);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Gives every test its own data directory and its own work directory. Keeping them apart lets a
// test tell a leftover work copy from a file that belongs beside the table.
class TableUpgradeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_data.isValid());
        ASSERT_TRUE(m_temp.isValid());
        // File names are appended to this path with a plain +, so it has to end with a separator.
        m_root = storetest::DirPath(m_data);
        // This setting is shared by the whole process, so TearDown clears it; otherwise a later
        // test would inherit the path of a directory that has already been removed.
        tavo::PathRec().TempDir = storetest::DirPath(m_temp);
    }
    void TearDown() override { tavo::PathRec().TempDir.clear(); }

    // Hidden files are listed too, so a leftover whose name starts with a dot would still be
    // noticed.
    QStringList TempFiles() const {
        return QDir(m_temp.path()).entryList(QDir::Files | QDir::Hidden);
    }

    // A client master of an older layout: without EMAIL, with an extra field ALT_NR.
    QString OldClientMaster() {
        auto fields = Without(tavo::LayoutFields(tavo::kClientMasterCreate), "EMAIL");
        // The extra field goes in at index 3, which shifts the fields behind it by one place. A
        // copy that went by position instead of by name would put values into the wrong fields.
        fields.insert(fields.begin() + 3, xbase::FieldDef::Char("ALT_NR", 10));
        const QString path = m_root + "EAFSTAXY.DBF";
        xbase::DbfTable::Create(path.toStdString(), fields);
        auto t = xbase::DbfTable::Open(path.toStdString());
        struct Client {
            const char* fnr;
            const char* firma;
            double kum;
            bool teilw;
        };
        // Each client has a role: "900" is an ordinary record with an umlaut, the one without a
        // number is dropped by the upgrade, "001" carries an ampersand and quotes, and "777" is
        // deleted below. Of the four, two reach the new table.
        for (const Client& c :
             {Client{"900", "Müller GmbH", 12.5, true}, Client{"", "ohne Nummer", 0, false},
              Client{"001", "Alpha & Co 'KG'", 0.25, false}, Client{"777", "Gelöscht", 1, true}}) {
            xbase::Record r = t->NewRecord();
            r.Set("FNR", c.fnr);
            r.Set("FIRMA", c.firma);
            r.Set("ALT_NR", "A-17");
            r.Set("ORT", "Graz");
            r.Set("PLZ", "8010");
            r.Set("CHANGE_Y", 2019);
            r.Set("KUM_PROZ", c.kum);
            r.Set("M_TEILW", c.teilw);
            r.Set("P_COUNT", 2);
            r.Set("PASSW", "geheim");
            r.Set("FM9", true);
            t->Append(r);
        }
        t->Delete(4);  // a deleted record does not travel
        return path;
    }

    // An asset table of an older layout (a narrower description, no FBIG) with three records
    // and its index.
    QString OldAssetTable() {
        // Builds the old layout from the current one, so a change to the current layout carries
        // over here. The description is cut to 20 characters, which still holds "Drehbank 1" with
        // its 10.
        auto fields = Without(tavo::LayoutFields(tavo::kAssetTableCreate), "FBIG");
        for (auto& f : fields) {
            if (f.name == "BEZEICHNUN") f.length = 20;
        }
        const QString path = m_root + "F900Y05U.DBF";
        xbase::DbfTable::Create(path.toStdString(), fields);
        auto t = xbase::DbfTable::Open(path.toStdString(), {xbase::OpenMode::Exclusive, true});
        for (int i = 1; i <= 3; ++i) {
            xbase::Record r = t->NewRecord();
            // The number is right-aligned to five places, so 1 is stored as four blanks and "1".
            r.Set("INVENT_NR", QString::number(i).rightJustified(5).toStdString());
            r.Set("BEZEICHNUN", "Drehbank " + std::to_string(i));
            r.Set("ZUG_DATUM", xbase::Date{2005, 3, i});
            r.Set("ANSCH_WERT", 1234.56 * i);
            r.Set("NUTZDAUER", 7.5);
            r.Set("MERKER", "Z");
            t->Append(r);
        }
        t->CreateTag("INVENT_NR", "INVENT_NR");
        // The index file must exist at this point; otherwise its absence after an upgrade would
        // prove nothing.
        EXPECT_TRUE(QFileInfo::exists(m_root + "F900Y05U.CDX"));
        return path;
    }

    QTemporaryDir m_data;
    QTemporaryDir m_temp;
    QString m_root;
};

TEST_F(TableUpgradeTest, ClientMasterWithMissingAndExtraFieldKeepsEveryValue) {
    const QString path = OldClientMaster();
    // Holds three rows, because the deleted client is already left out while the one without a
    // number is still live.
    const auto before = ReadAllRecords(path);
    // 543 is the signature the upgrade has to produce. If the built table already had it, the
    // upgrade would have nothing to do and the test would check nothing.
    ASSERT_NE(tavo::StructureSignature(path), 543);

    EXPECT_EQ(tavo::UpgradeClientMaster(path), tavo::UpgradeResult::Upgraded);

    EXPECT_EQ(tavo::StructureSignature(path), 543);
    ASSERT_TRUE(QFileInfo::exists(m_root + "EAFSTAXY.OLD"));
    // Deleted records are skipped when reading, so a size of 2 says that the client without a
    // number is no longer live in the old file. It does not say that its bytes are gone.
    const auto old = ReadAllRecords(m_root + "EAFSTAXY.OLD");
    EXPECT_EQ(old.size(), 2u) << "the old file keeps the old layout, without the empty FNR";
    EXPECT_EQ(old[0].count("ALT_NR"), 1u);

    const auto after = ReadAllRecords(path);
    ASSERT_EQ(after.size(), 2u);
    // The records with a number, in their order, with every value of a field that still exists.
    std::vector<std::map<std::string, Value>> expected;
    for (const auto& row : before) {
        if (row.at("FNR").Text().empty()) continue;
        expected.push_back(row);
    }
    ASSERT_EQ(expected.size(), 2u);
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_EQ(after[i].count("ALT_NR"), 0u);
        ASSERT_EQ(after[i].count("EMAIL"), 1u);
        // The new text field reads as an empty string, not as null, unlike FBIG in the asset table
        // test.
        EXPECT_EQ(after[i].at("EMAIL"), Value(""));
        for (const auto& [name, value] : expected[i]) {
            // ALT_NR has no counterpart in the new table, and at() would throw for it.
            if (name == "ALT_NR") continue;
            EXPECT_EQ(after[i].at(name), value) << name << " of record " << i;
        }
    }
    EXPECT_EQ(after[0].at("FIRMA"), Value("Müller GmbH"));
    EXPECT_EQ(after[1].at("KUM_PROZ"), Value(0.25));
    // The work table is gone after a successful upgrade.
    EXPECT_TRUE(TempFiles().isEmpty()) << TempFiles().join(' ').toStdString();

    // A second run finds the current layout and leaves everything alone.
    const QByteArray bytes = storetest::ReadAll(path);
    EXPECT_EQ(tavo::UpgradeClientMaster(path), tavo::UpgradeResult::Current);
    EXPECT_EQ(storetest::ReadAll(path), bytes);
}

TEST_F(TableUpgradeTest, NeverReplacesATableThatLostRecords) {
    const QString path = OldClientMaster();
    {
        // Without the empty-number client the table has the count the copy will have.
        storetest::FakePrompt prompt;
        // With that client already deleted, two live records are left and the upgrade has no
        // record of its own to remove. The file can therefore be compared byte for byte with the
        // snapshot taken next.
        tavo::DeleteRecords(path, "(fnr = '')", prompt);
    }
    const QByteArray before = storetest::ReadAll(path);
    tavo::UpgradeHooks hooks;
    // Deletes the last record of the finished copy, so it holds one live record against two in the
    // source. That mismatch has to stop the replacement.
    hooks.afterCopy = [](xbase::DbfTable& copy) { copy.Delete(copy.RecordCount()); };

    EXPECT_EQ(tavo::UpgradeClientMaster(path, hooks), tavo::UpgradeResult::NotReplaced);

    EXPECT_EQ(storetest::ReadAll(path), before);
    EXPECT_NE(tavo::StructureSignature(path), 543);
    EXPECT_FALSE(QFileInfo::exists(m_root + "EAFSTAXY.OLD"));
    // The copy stays in the temporary directory.
    const QStringList left = TempFiles();
    ASSERT_EQ(left.size(), 1);
    EXPECT_TRUE(tavo::MatchesMask(left[0], "$$*.tmp"));
    // The copy that was kept already has the new layout, so the refusal came after the copying and
    // not before it.
    EXPECT_EQ(tavo::StructureSignature(storetest::DirPath(m_temp) + left[0]), 543);
}

TEST_F(TableUpgradeTest, AssetTableLosesItsIndexAndKeepsItsValues) {
    const QString path = OldAssetTable();
    const auto before = ReadAllRecords(path);

    xbase::Dataset ds(path.toStdString());
    ds.Open();
    // This overload works on an open dataset and hands it back open on the new table, so the
    // caller can read on without reopening it.
    EXPECT_EQ(tavo::UpgradeAssetTable(ds), tavo::UpgradeResult::Upgraded);
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(ds.Table().StructureSignature(), 354);
    ds.Close();

    EXPECT_FALSE(QFileInfo::exists(m_root + "F900Y05U.CDX"));
    EXPECT_TRUE(QFileInfo::exists(m_root + "F900Y05U.OLD"));
    const auto after = ReadAllRecords(path);
    ASSERT_EQ(after.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        for (const auto& [name, value] : before[i]) EXPECT_EQ(after[i].at(name), value) << name;
        // FBIG did not exist in the old layout, so there is no value to carry over and it has to
        // read as null.
        EXPECT_TRUE(after[i].at("FBIG").IsNull());
    }
    // The table opens without its index and takes a new one.
    tavo::RebuildIndexOfFile(path);
    QString out;
    EXPECT_EQ(storetest::RunDbTool({"index", path}, &out), 0) << out.toStdString();
}

// The process stops (as at a power cut) before each step of putting the copy in place: the
// table's name then holds the old table, or the new one with the old one as ".OLD", and the
// next upgrade finishes the work.
TEST_F(TableUpgradeTest, AStopAtAnyStepLeavesTheOldOrTheNewTable) {
    for (int stopAt = 1; stopAt <= 5; ++stopAt) {
        SCOPED_TRACE("stop before step " + std::to_string(stopAt));
        // Clears the table, index and ".OLD" file of the previous pass, so each stop starts from
        // the same state. The work directory is not emptied, and this test makes no check on it.
        for (const QString& name : QDir(m_root).entryList(QDir::Files))
            QFile::remove(m_root + name);
        const QString path = OldAssetTable();
        const QByteArray oldBytes = storetest::ReadAll(path);
        const auto before = ReadAllRecords(path);

        // fork() copies unwritten stdio buffers. Emptying them first keeps pending test output
        // from appearing a second time through the child.
        std::fflush(nullptr);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            tavo::UpgradeHooks hooks;
            // Leaves by _exit(), which runs no destructors or exit handlers. A normal exit could
            // let the child clean up files, which a power cut would not do.
            hooks.beforeStep = [stopAt](int step) {
                if (step == stopAt) ::_exit(0);
            };
            // An exception must not leave this block, or the child would go on running the test
            // code as a second test process. Exit code 0 means stopped at the wanted step, 1 means
            // the upgrade ran to its end, 2 means it threw.
            try {
                tavo::UpgradeAssetTable(path, hooks);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(1);  // not stopped
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit code, so this is checked before the code is read.
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0);

        const bool replaced = tavo::StructureSignature(path) == tavo::kAssetTableSignature;
        // Before steps 1 to 4 the name still holds the old table; before step 5 it holds the new
        // one. The change therefore happens in step 4.
        EXPECT_EQ(replaced, stopAt == 5);
        if (replaced) {
            EXPECT_EQ(storetest::ReadAll(m_root + "F900Y05U.OLD"), oldBytes);
            EXPECT_EQ(ReadAllRecords(path).size(), before.size());
        } else {
            EXPECT_EQ(storetest::ReadAll(path), oldBytes);
            QString out;
            // The old table must also still match its index, not just its own bytes.
            EXPECT_EQ(storetest::RunDbTool({"index", path}, &out), 0) << out.toStdString();
        }

        EXPECT_EQ(tavo::UpgradeAssetTable(path),
                  replaced ? tavo::UpgradeResult::Current : tavo::UpgradeResult::Upgraded);
        // Holds on both paths: after a stop at step 5 the file is already there, and after an
        // earlier stop the second upgrade produces it.
        EXPECT_EQ(storetest::ReadAll(m_root + "F900Y05U.OLD"), oldBytes);
        const auto after = ReadAllRecords(path);
        ASSERT_EQ(after.size(), before.size());
        for (size_t i = 0; i < after.size(); ++i) {
            for (const auto& [field, value] : before[i])
                EXPECT_EQ(after[i].at(field), value) << field;
        }
        tavo::RebuildIndexOfFile(path);
        QString out;
        EXPECT_EQ(storetest::RunDbTool({"index", path}, &out), 0) << out.toStdString();
    }
}

TEST_F(TableUpgradeTest, GroupTableOfTheCurrentLayoutIsLeftAlone) {
    const QString path = m_root + "F900Y05P.DBF";
    ASSERT_TRUE(tavo::CreateTableIfMissing(path, tavo::kGroupTableCreate, false));
    tavo::RebuildIndexOfFile(path);
    EXPECT_EQ(tavo::UpgradeGroupTable(path), tavo::UpgradeResult::Current);
    // An upgrade that replaces the table drops its index, so an index that is still there shows
    // that nothing was replaced.
    EXPECT_TRUE(QFileInfo::exists(m_root + "F900Y05P.CDX"));
    EXPECT_FALSE(QFileInfo::exists(m_root + "F900Y05P.OLD"));
    EXPECT_TRUE(TempFiles().isEmpty());
}

// A value too large for the new field must end the upgrade with an error instead of being cut or
// stored as something else.
TEST_F(TableUpgradeTest, AValueThatDoesNotFitLeavesTheTableUnchanged) {
    auto fields = tavo::LayoutFields(tavo::kGroupTableCreate);
    for (auto& f : fields) {
        // 1.0e13 has 14 digits before the decimal point. The widened field takes it, the field of
        // the current layout does not.
        if (f.name == "G_WERT") f.length = 17;
    }
    const QString path = m_root + "F900Y05P.DBF";
    xbase::DbfTable::Create(path.toStdString(), fields);
    {
        // The block closes the table before the snapshot is read, so the bytes compared later are
        // those of the finished file.
        auto t = xbase::DbfTable::Open(path.toStdString());
        xbase::Record r = t->NewRecord();
        r.Set("GRUPPEN_NR", "999");
        r.Set("G_WERT", 1.0e13);
        t->Append(r);
    }
    const QByteArray before = storetest::ReadAll(path);
    EXPECT_THROW(tavo::UpgradeGroupTable(path), xbase::ValueError);
    EXPECT_EQ(storetest::ReadAll(path), before);
    EXPECT_FALSE(QFileInfo::exists(m_root + "F900Y05P.OLD"));
    // After an exception the work copy is removed, whereas a refused replacement leaves it in the
    // directory.
    EXPECT_TRUE(TempFiles().isEmpty());
}

TEST(ConvertForFieldTest, Cases) {
    const auto text5 = xbase::FieldDef::Char("T", 5);
    const auto number = xbase::FieldDef::Numeric("N", 8, 2);
    const auto date = xbase::FieldDef::DateField("D");
    const auto logical = xbase::FieldDef::Logical("L");
    EXPECT_EQ(tavo::ConvertForField(Value("abcdefgh"), text5), Value("abcde"));
    // The length counts characters, not bytes: "äöüßx" is five characters but nine bytes in UTF-8,
    // so a cut by bytes would lose text.
    EXPECT_EQ(tavo::ConvertForField(Value("äöüßx!"), text5), Value("äöüßx"));
    EXPECT_EQ(tavo::ConvertForField(Value(12.5), text5), Value("12.5"));
    // Surrounding blanks are ignored and a comma is accepted as the decimal sign. Text of blanks
    // alone becomes null, not zero, and text that is no number throws.
    EXPECT_EQ(tavo::ConvertForField(Value(" 12,5 "), number), Value(12.5));
    EXPECT_EQ(tavo::ConvertForField(Value("   "), number), Value());
    EXPECT_EQ(tavo::ConvertForField(Value(true), number), Value(1.0));
    EXPECT_THROW(tavo::ConvertForField(Value("zwölf"), number), xbase::ValueError);
    // Both the German form and the plain year-month-day digits are read as dates. A number is not
    // taken as a day count but refused.
    EXPECT_EQ(tavo::ConvertForField(Value("31.12.2020"), date), Value(xbase::Date{2020, 12, 31}));
    EXPECT_EQ(tavo::ConvertForField(Value("20201231"), date), Value(xbase::Date{2020, 12, 31}));
    EXPECT_THROW(tavo::ConvertForField(Value(5.0), date), xbase::ValueError);
    EXPECT_EQ(tavo::ConvertForField(Value("T"), logical), Value(true));
    EXPECT_EQ(tavo::ConvertForField(Value("n"), logical), Value(false));
    EXPECT_EQ(tavo::ConvertForField(Value(0.0), logical), Value(false));
    // Null stays null and does not turn into false.
    EXPECT_EQ(tavo::ConvertForField(Value(), logical), Value());
}

}  // namespace
