// The reorganisation of group and asset tables, of one year, all years and all clients.
#include "YearsTestSupport.h"
#include "store/UserError.h"
#include "years/Reorganisation.h"

namespace {

using namespace yearstest;
using tavo::AssetRecord;
using tavo::ReorgStep;

// Records what the reorganisation reports.
class Recorder : public tavo::ReorganisationObserver {
public:
    // One string per callback in call order, which the tests filter by prefix. A step is written
    // as the integer value of its ReorgStep, so "start 0" is the start of the step with value 0.
    QStringList events;
    void StepStarted(ReorgStep s) override { events << QStringLiteral("start %1").arg(int(s)); }
    void StepDone(ReorgStep s) override { events << QStringLiteral("done %1").arg(int(s)); }
    void YearStarted(int year, const QString& groups, const QString& assets) override {
        // The last arg call takes both names at once, so a percent sign inside the first name
        // could not be taken for a placeholder of the second.
        events << QStringLiteral("year %1 %2 %3").arg(year).arg(groups, assets);
    }
    void AllYearsDone() override { events << QStringLiteral("all years"); }
    void ClientStarted(int position, int count, const QString& number) override {
        events << QStringLiteral("client %1/%2 %3").arg(position).arg(count).arg(number);
    }
    // The blank after "year" matters: it matches "year 2018 ..." but not the closing "all years".
    QStringList Years() const { return events.filter(QStringLiteral("year ")); }
};

class ReorganisationTest : public YearsEnv {
protected:
    // The store is a parameter so that a test can run against the real files or against a store
    // that refuses or fails. Prompt, progress and recorder belong to the fixture and are shared by
    // all runs of a test, so a second run needs recorder.events cleared first.
    tavo::Reorganisation Make(tavo::YearStore& store) {
        tavo::Reorganisation r(store, prompt, progress, &recorder);
        r.SetTempDirectory(tempDir);
        return r;
    }
    // Works on one year only: the flag for all years is false. A failed ASSERT leaves just this
    // helper, and the calling test goes on to its own checks.
    void ReorganiseYear(int year) {
        tavo::Reorganisation r = Make(disk);
        ASSERT_TRUE(r.ReorganiseClient(client, false, year, 2026));
    }

    FakePrompt prompt;
    FakeProgress progress;
    Recorder recorder;
};

// The year of the table decides the currency. In 1998 even "EUR" becomes "ATS", in 2003 even "ATS"
// becomes "EUR", and in 2000 an entered currency stays while an empty one becomes "ATS".
TEST_F(ReorganisationTest, GroupTables) {
    struct Case {
        int year;
        std::vector<std::string> before;  // G_CURR of the groups ("-": no group at all)
        std::vector<std::string> after;
    } const cases[] = {
        {1998, {"EUR", "", "ATS"}, {"ATS", "ATS", "ATS"}},
        {2003, {"ATS", "", "EUR"}, {"EUR", "EUR", "EUR"}},
        {2000, {"EUR", "", "ATS"}, {"EUR", "ATS", "ATS"}},
        {2003, {}, {"EUR"}},
        {2000, {}, {"ATS"}},
    };
    for (const Case& c : cases) {
        QStringList numbers;
        // The numbers go in without padding, so the alignment checked below must come from the
        // reorganisation.
        for (size_t i = 0; i < c.before.size(); ++i) numbers << QString::number(i + 5);
        MakeYear(c.year, {}, numbers);
        {
            // The block closes the exclusively opened table before the reorganisation opens the
            // same file.
            auto t = xbase::DbfTable::Open(tavo::ToFsPath(client.GroupTablePath(c.year)),
                                           {xbase::OpenMode::Exclusive, false});
            for (uint32_t i = 0; i < c.before.size(); ++i) {
                // Records count from 1, the cases from 0.
                xbase::Record r = t->Read(i + 1);
                r.Set("G_CURR", xbase::Value(c.before[i]));
                t->Write(i + 1, r);
            }
        }
        ReorganiseYear(c.year);
        const auto groups = ReadGroups(client.GroupTablePath(c.year));
        ASSERT_EQ(groups.size(), c.after.size()) << c.year;
        for (size_t i = 0; i < groups.size(); ++i) {
            EXPECT_EQ(groups[i].at("G_CURR"), c.after[i]) << c.year << " group " << i;
            EXPECT_EQ(groups[i].at("SREC"), "0") << c.year;
            // The totals of existing groups are reset; the new Interim group has none.
            EXPECT_EQ(groups[i].at("G_WERT"), c.before.empty() ? "" : "0") << c.year;
        }
        // The two cases without groups come here: the run adds a single group and fills its
        // number, name and G_Z itself.
        if (c.before.empty()) {
            EXPECT_EQ(groups[0].at("GRUPPEN_NR"), "999");
            EXPECT_EQ(groups[0].at("G_BE"), "Interim");
            EXPECT_EQ(groups[0].at("G_Z"), "4");
        } else {
            EXPECT_EQ(groups[0].at("GRUPPEN_NR"), "  5");  // "5" right-aligned
        }
        EXPECT_EQ(TagsOf(client.GroupTablePath(c.year)), std::vector<std::string>{"GRUPPEN_NR"});
    }
}

// Each asset breaks or exercises one rule, and the checks address it by its place in the list
// passed to MakeYear. Of the amounts given to Asset, the first four are cost, opening value,
// depreciation of the year and closing value, such as 600 - 200 = 400 for the first asset.
TEST_F(ReorganisationTest, AssetRecords) {
    AssetRecord keyed = Asset("12", "L", 1000, 600, 200, 400, 200);
    keyed.GRUPPEN_NR = "7";
    AssetRecord text = Asset("A1", "L", 1000, 600, 200, 400, 200);
    AssetRecord sameYear = Asset("3", "L", 1000, 0, 100, 900, 200);
    // Acquired and disposed of in the same year: both dates would give a marker, and the disposal
    // wins, so "L" becomes "A" and not "Z".
    sameYear.ZUG_DATUM = D(2020, 2, 1);
    sameYear.ABG_DATUM = D(2020, 8, 1);
    AssetRecord acquired = Asset("4", "L", 1000, 0, 100, 900, 200);
    acquired.ZUG_DATUM = D(2020, 7, 1);
    AssetRecord life = Asset("5", "L", 1000, 600, 100, 500, 100);
    life.ZUG_DATUM = D(2015, 5, 1);
    // Deliberately not the value that follows from the dates, to show that the remaining life is
    // calculated anew and not kept.
    life.REST_ND = 9;
    // The empty fields must be filled while the marker "U", which the dates do not give, must
    // survive.
    AssetRecord blanks = Asset("6", "U", 1000, 600, 100, 500, 100);
    blanks.CURRENCY.clear();
    blanks.AFA_ART.clear();
    blanks.INB_DATUM = {};
    AssetRecord premature = Asset("7", "L", 1000, 600, 100, 500, 100);
    premature.AFA_ART = "D";
    premature.VORZ_ABSCH = 50;
    // The amounts do not fit together on purpose. The run takes the opening value -300 as
    // depreciation instead of -400, which leaves -300 - (-300) = 0 as closing value and the full
    // cost of -500 as accumulated depreciation.
    AssetRecord negative = Asset("8", "L", -500, -300, -400, -250, -100);
    negative.AFA_ART = "D";
    // Only the keyed asset is in group 7, the other seven are in group 1, and group 9 stays empty
    // so that a count of zero is covered too.
    MakeYear(2020, {keyed, text, sameYear, acquired, life, blanks, premature, negative},
             {QStringLiteral("  1"), QStringLiteral("  7"), QStringLiteral("  9")});
    ReorganiseYear(2020);

    const auto a = Assets(2020);
    // The checks below index into the list, so a wrong count has to end the test here.
    ASSERT_EQ(a.size(), 8u);
    EXPECT_EQ(a[0].INVENT_NR, "   12");
    EXPECT_EQ(a[0].GRUPPEN_NR, "  7");
    EXPECT_EQ(a[1].INVENT_NR, "A1");  // not a number: as it was
    EXPECT_EQ(a[2].MERKER, "A");
    EXPECT_EQ(a[3].MERKER, "Z");
    EXPECT_EQ(a[4].MERKER, "L");
    EXPECT_EQ(a[4].REST_ND, 5.0);  // life 10 acquired 2015: 2020 to 2024 are left
    EXPECT_EQ(a[5].CURRENCY, "EUR");
    EXPECT_EQ(a[5].AFA_ART, "L");
    EXPECT_EQ(a[5].INB_DATUM, a[5].ZUG_DATUM);
    EXPECT_EQ(a[5].MERKER, "U");
    EXPECT_EQ(a[6].AFA_ART, "L");  // premature depreciation from 2020 on
    EXPECT_EQ(a[7].AFA_ART, "L");  // a negative value is never degressive
    // A negative asset: the whole opening value in the year.
    EXPECT_EQ(a[7].AFA_BETRAG, -300.0);
    EXPECT_EQ(a[7].BUCHW_NEU, 0.0);
    EXPECT_EQ(a[7].AFA_KUM, -500.0);
    // Positive assets keep their amounts.
    for (size_t i = 0; i < 7; ++i) {
        // The conditions are tested from left to right: assets 2 and 3 expect 900, 4 to 6 expect
        // 500, and 0 and 1 expect 400.
        EXPECT_EQ(a[i].BUCHW_NEU, i == 2 || i == 3 ? 900.0 : i >= 4 ? 500.0 : 400.0) << i;
        EXPECT_EQ(a[i].AFA_BETRAG, i >= 2 ? 100.0 : 200.0) << i;
    }

    // SREC counts the records of each group, under the group's normalised number.
    const auto groups = ReadGroups(client.GroupTablePath(2020));
    ASSERT_EQ(groups.size(), 3u);
    // Eight assets less the one in group 7. That one was stored as "7" and is found only because
    // its number is aligned like the group's.
    EXPECT_EQ(groups[0].at("SREC"), "7");
    EXPECT_EQ(groups[1].at("SREC"), "1");
    EXPECT_EQ(groups[2].at("SREC"), "0");
    EXPECT_EQ(TagsOf(client.AssetTablePath(2020)), std::vector<std::string>{"INVENT_NR"});
}

// The remaining life agrees with the yearly countdown of the transfer.
TEST_F(ReorganisationTest, RemainingLifeFromTheLife) {
    // The year of acquisition still has the full life, and each later year takes one off: for 2020
    // that is 10 - (2020 - 2015) = 5. In 2025 nothing is left.
    const std::pair<int, double> cases[] = {{2015, 10}, {2020, 5}, {2024, 1}, {2025, 0}};
    for (const auto& [year, expected] : cases) {
        AssetRecord a = Asset("1", "L", 1000, 600, 100, 500, 100);
        a.ZUG_DATUM = D(2015, 5, 1);
        a.NUTZDAUER = 10;
        MakeYear(year, {a});
        ReorganiseYear(year);
        EXPECT_EQ(Assets(year).at(0).REST_ND, expected) << year;
    }
}

TEST_F(ReorganisationTest, DeletedRecordsAreRemoved) {
    MakeYear(2020, {Asset("1", "L", 1, 1, 0, 1, 0), Asset("2", "L", 1, 1, 0, 1, 0)});
    {
        auto t = xbase::DbfTable::Open(tavo::ToFsPath(client.AssetTablePath(2020)),
                                       {xbase::OpenMode::Exclusive, false});
        // Deleting in a DBF table only marks the record; the record count below shows that the
        // reorganisation has really removed it.
        t->Delete(1);
    }
    ReorganiseYear(2020);
    auto t = xbase::DbfTable::Open(tavo::ToFsPath(client.AssetTablePath(2020)),
                                   {xbase::OpenMode::ReadOnly, false});
    EXPECT_EQ(t->RecordCount(), 1u);
    // The group counts only the record that is left.
    EXPECT_EQ(ReadGroups(client.GroupTablePath(2020)).at(0).at("SREC"), "1");
}

TEST_F(ReorganisationTest, OlderLayoutIsUpgradedAndKeptAsOld) {
    MakeYear(2020, {});
    const QString path = client.AssetTablePath(2020);
    QFile::remove(path);
    // The index goes with the table, so that the new table does not meet an index of the old one.
    // The path is copied first because replace changes the string it is called on.
    QFile::remove(QString(path).replace(".DBF", ".CDX"));
    // Just three of the fields, and no index, stand for the older layout.
    xbase::DbfTable::Create(tavo::ToFsPath(path), {xbase::FieldDef::Char("INVENT_NR", 5),
                                                   xbase::FieldDef::Char("GRUPPEN_NR", 3),
                                                   xbase::FieldDef::Numeric("ANSCH_WERT", 12, 2)});
    {
        auto t = xbase::DbfTable::Open(tavo::ToFsPath(path), {xbase::OpenMode::Exclusive});
        xbase::Record r = t->NewRecord();
        r.Set("INVENT_NR", xbase::Value("3"));
        r.Set("GRUPPEN_NR", xbase::Value("1"));
        r.Set("ANSCH_WERT", xbase::Value(250.0));
        t->Append(r);
    }
    ReorganiseYear(2020);
    EXPECT_TRUE(QFile::exists(QString(path).replace(".DBF", ".OLD")));
    // The signature shows that the table under the original name now has the current structure,
    // while the file checked before it keeps the old one.
    EXPECT_EQ(tavo::StructureSignature(path), tavo::kAssetTableSignature);
    const auto a = Assets(2020);
    ASSERT_EQ(a.size(), 1u);
    // The old values are carried over and then treated like those of a current table: the number
    // is aligned to five places, and AFA_ART, which the old layout lacks, gets "L" as an empty
    // field does.
    EXPECT_EQ(a[0].INVENT_NR, "    3");
    EXPECT_EQ(a[0].ANSCH_WERT, 250.0);
    EXPECT_EQ(a[0].AFA_ART, "L");
    EXPECT_TRUE(prompt.warnings.isEmpty());
}

// An upgrade that could not replace the table is reported; the table keeps its records and
// gets its index back.
TEST_F(ReorganisationTest, UpgradeThatLostRecordsIsReported) {
    // Replaces only the upgrade of the asset table. It reports failure without touching the file;
    // everything else is done by the inherited store.
    class NotReplacing : public KillingStore {
    public:
        tavo::UpgradeResult UpgradeAssets(const QString&) override {
            return tavo::UpgradeResult::NotReplaced;
        }
    } store;
    MakeYear(2020, {});
    const QString path = client.AssetTablePath(2020);
    QFile::remove(path);
    QFile::remove(QString(path).replace(".DBF", ".CDX"));
    xbase::DbfTable::Create(tavo::ToFsPath(path), {xbase::FieldDef::Char("INVENT_NR", 5)});
    {
        auto t = xbase::DbfTable::Open(tavo::ToFsPath(path), {xbase::OpenMode::Exclusive});
        xbase::Record r = t->NewRecord();
        r.Set("INVENT_NR", xbase::Value("7"));
        t->Append(r);
    }
    tavo::Reorganisation r = Make(store);
    // The run still succeeds: a table that was not upgraded leads to a warning, not to a stop.
    ASSERT_TRUE(r.ReorganiseClient(client, false, 2020, 2026));
    ASSERT_EQ(prompt.warnings.size(), 1);
    EXPECT_TRUE(prompt.warnings[0].contains(QStringLiteral("F900Y20U.DBF")));
    EXPECT_TRUE(prompt.warnings[0].contains(QStringLiteral("nicht auf den aktuellen Aufbau")));
    auto t = xbase::DbfTable::Open(tavo::ToFsPath(path), {xbase::OpenMode::ReadOnly, true});
    EXPECT_EQ(t->FieldCount(), 1);
    ASSERT_EQ(t->RecordCount(), 1u);
    // A record that had been worked on would read "    7" with its number aligned.
    EXPECT_EQ(t->Read(1).Get("INVENT_NR").Text(), "7");  // not worked on
    EXPECT_EQ(t->TagNames(), std::vector<std::string>{"INVENT_NR"});
}

TEST_F(ReorganisationTest, TemporaryFiles) {
    MakeYear(2020, {});
    // Two patterns belong to the temporary directory and two to the client's directory; the last
    // one contains the client number 900.
    const QStringList doomed = {tempDir + "$$A1B2C3.TMP", tempDir + "$$x.dbf",
                                client.Dir() + "_TMP.DBF", client.Dir() + "B900ABCD.DBF"};
    // Each name misses a pattern narrowly: one dollar sign instead of two, "_TEMP" for "_TMP", the
    // number of another client, another extension.
    const QStringList kept = {tempDir + "$x.tmp", client.Dir() + "_TEMP.DBF",
                              client.Dir() + "B901ABCD.DBF", client.Dir() + "DAT900.INI"};
    for (const QString& f : doomed + kept) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // A file that cannot be deleted is reported, and the run goes on.
    KillingStore store;
    // Only this name is refused, so the other three must still be deleted and just one error may
    // appear.
    store.refuse = QStringList{QStringLiteral("_TMP.DBF")};
    tavo::Reorganisation r = Make(store);
    ASSERT_TRUE(r.ReorganiseClient(client, false, 2020, 2026));
    for (const QString& f : doomed)
        EXPECT_EQ(QFile::exists(f), f.endsWith(QStringLiteral("_TMP.DBF"))) << f.toStdString();
    for (const QString& f : kept) EXPECT_TRUE(QFile::exists(f)) << f.toStdString();
    ASSERT_EQ(prompt.errors.size(), 1);
    EXPECT_EQ(prompt.errors[0], QStringLiteral("Datei '%1' konnte nicht gelöscht werden")
                                    .arg(QDir::toNativeSeparators(client.Dir() + "_TMP.DBF")));
    // The step for the asset table is finished although the earlier clean-up failed for one file.
    EXPECT_TRUE(
        recorder.events.contains(QStringLiteral("done %1").arg(int(ReorgStep::AssetTable))));
}

TEST_F(ReorganisationTest, MissingTableStopsTheRun) {
    MakeYear(2020, {});
    QFile::remove(client.AssetTablePath(2020));
    tavo::Reorganisation r = Make(disk);
    // Caught by hand and not with EXPECT_THROW because the message is checked as well: it must
    // name the missing table.
    try {
        r.ReorganiseClient(client, false, 2020, 2026);
        ADD_FAILURE() << "not stopped";
    } catch (const tavo::UserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Datei (F900Y20U.DBF) konnte nicht geöffnet werden"));
    }
}

TEST_F(ReorganisationTest, AllYearsInOrderAndACancelFinishesTheYear) {
    // Created out of order, so the ascending order expected below must come from the run.
    for (int year : {2021, 2019, 2018, 2020}) MakeYear(year, {Asset("1", "L", 1, 1, 0, 1, 0)});
    {
        tavo::Reorganisation r = Make(disk);
        // With all years requested the year is passed as 0; the years worked on are those whose
        // tables exist.
        EXPECT_TRUE(r.ReorganiseClient(client, true, 0, 2026));
    }
    // In the file names 900 is the client and the two digits after Y are the year; P marks the
    // group table and U the asset table.
    EXPECT_EQ(recorder.Years(),
              (QStringList{
                  "year 2018 F900Y18P.DBF F900Y18U.DBF", "year 2019 F900Y19P.DBF F900Y19U.DBF",
                  "year 2020 F900Y20P.DBF F900Y20U.DBF", "year 2021 F900Y21P.DBF F900Y21U.DBF"}));
    EXPECT_EQ(recorder.events.last(), "all years");
    EXPECT_EQ(recorder.events.filter("start 0").size(), 1);  // the temporary files once

    recorder.events.clear();
    progress.cancelAt = 1;  // asked for a cancel while 2018 is worked on
    tavo::Reorganisation r = Make(disk);
    // False tells the caller that the run was cancelled, although 2018 itself was completed.
    EXPECT_FALSE(r.ReorganiseClient(client, true, 0, 2026));
    EXPECT_EQ(recorder.Years().size(), 1);
    EXPECT_TRUE(
        recorder.events.contains(QStringLiteral("done %1").arg(int(ReorgStep::AssetTable))));
    EXPECT_FALSE(recorder.events.contains("all years"));
}

TEST_F(ReorganisationTest, AllClients) {
    MakeYear(2020, {Asset("1", "L", 1, 1, 0, 1, 0)});
    // MakeYear writes for the client named here, so the number is switched to 901 for its two
    // years and set back afterwards.
    client.clientNumber = QStringLiteral("901");
    QDir().mkpath(client.dataRoot + QStringLiteral("901"));
    MakeYear(2019, {Asset("1", "L", 1, 1, 0, 1, 0)});
    MakeYear(2020, {Asset("2", "L", 1, 1, 0, 1, 0)});
    client.clientNumber = QStringLiteral("900");

    tavo::Reorganisation r = Make(disk);
    // The clients are worked on in the order of the list, not by number, and the reported position
    // counts from 1.
    EXPECT_TRUE(r.ReorganiseClients(client.dataRoot, {"901", "900"}, 2026));
    EXPECT_EQ(recorder.events.filter("client"), (QStringList{"client 1/2 901", "client 2/2 900"}));
    // Two years of client 901 and one of client 900.
    EXPECT_EQ(recorder.Years().size(), 3);

    recorder.events.clear();
    progress.cancelAt = 2;  // the first client finishes, the second does not start
    tavo::Reorganisation stopped = Make(disk);
    EXPECT_FALSE(stopped.ReorganiseClients(client.dataRoot, {"901", "900"}, 2026));
    EXPECT_EQ(recorder.events.filter("client"), QStringList{"client 1/2 901"});
}

}  // namespace
