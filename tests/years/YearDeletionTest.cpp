// Deleting the oldest and the newest year of a client, and all bookings of a year.
#include "YearsTestSupport.h"
#include "store/UserError.h"
#include "years/YearDeletion.h"

namespace {

using namespace yearstest;
using tavo::AssetRecord;
using tavo::YearDeletion;
using tavo::YearSpan;

// Runs the year deletion against real tables in a client directory. A test builds the years 2018
// to 2021, queues the answers for the prompt, calls one deletion and then looks at three things:
// the files left on disk, the texts that were asked, and the master record. The three numbers
// given to a deletion are the oldest year, the newest year and the current one. A refusal arrives
// as a UserError and a declined question as false, so the two outcomes are told apart.
class YearDeletionTest : public YearsEnv {
protected:
    // The additions go into 2021 alone and are numbered from 10 upwards, so they never share a
    // number with asset 1, which is in all four years. With 3 additions 2021 holds 1, 10, 11 and
    // 12.
    void MakeYears(int newestAdditions = 0) {
        for (int year = 2018; year <= 2021; ++year) {
            std::vector<AssetRecord> assets = {Asset("1", "L", 1000, 600, 100, 500, 100)};
            if (year == 2021) {
                for (int i = 0; i < newestAdditions; ++i)
                    assets.push_back(Asset(QString::number(i + 10), "Z", 1, 0, 1, 0, 0));
            }
            MakeYear(year, assets);
        }
    }
    bool HasFilesOf(int year) const {
        // The year is cut to two digits and padded with a zero: 2018 gives F900Y18, 2005 would
        // give F900Y05. The stem has no extension, so a file of any kind counts.
        const QString stem = QStringLiteral("F900Y%1").arg(year % 100, 2, 10, QLatin1Char('0'));
        return !FilesOfClient().filter(stem).isEmpty();
    }
    template <class F>
    QString Refusal(F&& f) {
        try {
            f();
        } catch (const tavo::UserError& e) {
            return e.Message();
        }
        return QString();
    }

    FakePrompt prompt;
};

TEST_F(YearDeletionTest, OldestYear) {
    MakeYears();
    // MakeYears does not create this file. It shows that the deletion goes by the name of the year
    // and not by a fixed list of tables.
    QFile extra(client.Dir() + "F900Y18P.BAK");
    ASSERT_TRUE(extra.open(QIODevice::WriteOnly));
    extra.close();
    YearDeletion d(client, 0, disk, prompt);
    // The answers are used up in order: the first call gets No and must leave the files alone, the
    // second gets Yes. That is why the texts are read at index 1.
    prompt.answers = {false, true};
    EXPECT_FALSE(d.DeleteOldestYear({2018, 2021, 2021}));
    EXPECT_TRUE(HasFilesOf(2018));
    EXPECT_TRUE(d.DeleteOldestYear({2018, 2021, 2021}));
    EXPECT_EQ(prompt.questions[1],
              QStringLiteral("Vorhandene Jahre 2018 bis 2021\r\n\r\nÄltestes Jahr 2018 löschen?"));
    EXPECT_EQ(prompt.captions[1], QStringLiteral("Altes Jahr löschen"));
    EXPECT_FALSE(HasFilesOf(2018));  // tables, indexes and any other file of the year
    for (int year : {2019, 2020, 2021}) EXPECT_TRUE(HasFilesOf(year)) << year;

    // Emptied so that the check below proves that both refusals come before any question is put to
    // the user.
    prompt.questions.clear();
    EXPECT_EQ(Refusal([&] {
                  d.DeleteOldestYear({2019, 2021, 2019});
              }),
              QStringLiteral("Aktuelles Jahr kann nicht gelöscht werden"));
    EXPECT_EQ(Refusal([&] {
                  d.DeleteOldestYear({2021, 2021, 2021});
              }),
              QStringLiteral("Nur EIN Jahr vorhanden"));
    EXPECT_TRUE(prompt.questions.isEmpty());
    EXPECT_TRUE(HasFilesOf(2019));
}

TEST_F(YearDeletionTest, NewestYearQuestionNamesTheAdditions) {
    struct Case {
        int additions;
        const char* tail;
    } const cases[] = {
        {0, "es gibt keine Neuzugänge"},
        {1, "es gibt EINEN Neuzugang - trotzdem löschen?"},
        {3, "es gibt 3 Neuzugänge - trotzdem löschen?"},
    };
    for (const Case& c : cases) {
        // The years are built anew in each pass, so the count in the question is that of this case
        // alone. Asset 1 of 2021 is marked L and is not counted: 3 additions make four records but
        // the text says 3.
        MakeYears(c.additions);
        // No answer is queued here, and the call still has to end as declined, with 2021
        // untouched.
        FakePrompt ask;
        YearDeletion d(client, 0, disk, ask);
        EXPECT_FALSE(d.DeleteNewestYear({2018, 2021, 2021}));
        ASSERT_EQ(ask.questions.size(), 1);
        EXPECT_EQ(ask.questions[0], QStringLiteral("Vorhandene Jahre 2018 bis 2021\r\n\r\n"
                                                   "Letztes Jahr 2021 löschen?\r\n\r\n") +
                                        QString::fromUtf8(c.tail));
        EXPECT_EQ(ask.captions[0], QStringLiteral("Neuestes Jahr löschen"));
        EXPECT_TRUE(HasFilesOf(2021));
    }
    YearDeletion single(client, 0, disk, prompt);
    EXPECT_EQ(Refusal([&] {
                  single.DeleteNewestYear({2021, 2021, 2021});
              }),
              QStringLiteral("Nur EIN Jahr vorhanden"));
}

// The client's years end in December again only when the year in which the end moved goes
// and no later year was kept with the moved end.
TEST_F(YearDeletionTest, MovedBusinessYearEnd) {
    // Deleting 2021 undoes a move made in 2021: the month returns to 12 and the change year to 0.
    // A move made in 2019 stays, because 2019 and 2020 remain. Deleting 2018 keeps its move too,
    // since 2019 to 2021 were kept with the June end.
    struct Case {
        bool newest;
        int changeYear;
        const char* bilanMon;
        const char* changeAfter;
    } const cases[] = {
        {true, 2021, "12", "0"},
        {true, 2019, " 6", "2019"},
        {false, 2018, " 6", "2018"},
    };
    for (const Case& c : cases) {
        MakeYears();
        SetMaster(QStringLiteral("BILAN_MON = ' 6',CHANGE_Y = %1").arg(c.changeYear));
        FakePrompt yes;
        yes.answers = {true};
        YearDeletion d(client, c.changeYear, disk, yes);
        if (c.newest)
            ASSERT_TRUE(d.DeleteNewestYear({2018, 2021, 2020}));
        else
            ASSERT_TRUE(d.DeleteOldestYear({2018, 2021, 2020}));
        EXPECT_EQ(MasterText("BILAN_MON"), QString::fromUtf8(c.bilanMon)) << c.changeYear;
        EXPECT_EQ(MasterText("CHANGE_Y"), QString::fromUtf8(c.changeAfter)) << c.changeYear;
    }
}

TEST_F(YearDeletionTest, FileThatCannotBeDeletedStopsIt) {
    MakeYears();
    SetMaster(QStringLiteral("BILAN_MON = ' 6',CHANGE_Y = 2021"));
    KillingStore store;
    // The store refuses this one file, so the run breaks off partway: the P table is already gone
    // when the U table fails, and it is not brought back.
    store.refuse = QStringList{QStringLiteral("F900Y21U.DBF")};
    prompt.answers = {true};
    YearDeletion d(client, 2021, store, prompt);
    const QString refusal = Refusal([&] { d.DeleteNewestYear({2018, 2021, 2021}); });
    EXPECT_EQ(refusal, QStringLiteral("Datei '%1' konnte nicht gelöscht werden")
                           .arg(QDir::toNativeSeparators(client.Dir() + "F900Y21U.DBF")));
    EXPECT_FALSE(QFile::exists(client.Dir() + "F900Y21P.DBF"));  // deleted before it
    EXPECT_EQ(MasterText("CHANGE_Y"), "2021");  // the year is not gone: the end stays moved
}

TEST_F(YearDeletionTest, AllBookings) {
    MakeYears();
    YearDeletion d(client, 0, disk, prompt);
    prompt.answers = {false, true};
    EXPECT_FALSE(d.DeleteAllBookings(2021));
    EXPECT_EQ(Assets(2021).size(), 1u);
    EXPECT_TRUE(d.DeleteAllBookings(2021));
    EXPECT_EQ(prompt.questions[1],
              QStringLiteral("Wollen Sie alle Buchungen\r\n2021 entgültig löschen?"));
    EXPECT_EQ(prompt.captions[1], QStringLiteral("Buchungen löschen?"));
    EXPECT_TRUE(disk.Exists(client.AssetTablePath(2021)));
    // In a DBF file a deleted record is only marked and still counts in the header until the table
    // is packed. The raw count of 0 therefore says more than an empty list of assets would.
    auto t = xbase::DbfTable::Open(tavo::ToFsPath(client.AssetTablePath(2021)),
                                   {xbase::OpenMode::ReadOnly, false});
    EXPECT_EQ(t->RecordCount(), 0u);  // packed
    // Only the bookings go; the group table of the year keeps its single group.
    EXPECT_EQ(ReadGroups(client.GroupTablePath(2021)).size(), 1u);
}

// A database error ends the command with that error; nothing reports success.
TEST_F(YearDeletionTest, DatabaseErrorOfTheBookingsIsReported) {
    MakeYears();
    KillingStore store;
    store.refuse = QStringList{QStringLiteral("F900Y21U.DBF")};
    prompt.answers = {true};
    YearDeletion d(client, 0, store, prompt);
    EXPECT_THROW(d.DeleteAllBookings(2021), std::exception);
    EXPECT_EQ(Assets(2021).size(), 1u);
}

}  // namespace
