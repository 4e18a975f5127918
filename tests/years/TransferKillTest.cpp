// A year transfer stopped at each of its writes, as a machine that goes down: afterwards (once
// the next piece of year work has tidied up) the client has either the old following year or
// the complete new one, never a mixture and never less.
#include "YearsTestSupport.h"
#include "years/TransferJournal.h"
#include "years/YearTransfer.h"

namespace {

using namespace yearstest;
using tavo::AssetRecord;

// What a client's year 2026 consists of.
struct YearState {
    std::vector<AssetRecord> assets;
    std::vector<std::map<std::string, std::string>> groups;
    std::vector<std::string> assetTags;
    std::vector<std::string> groupTags;
    QString lastYear;

    bool operator==(const YearState&) const = default;
};

class TransferKillTest : public YearsEnv {
protected:
    // Y = 2025 with carried assets, a disposal and a degressive asset; Y+1 = 2026 exists
    // already with two additions that the user keeps.
    void MakeClient() {
        for (const QString& f : FilesOfClient()) QFile::remove(client.Dir() + f);
        SetMaster(QStringLiteral("LAST_YEAR = '2025'"));
        AssetRecord disposed = Asset("2", "A", 500, 300, 100, 0, 100);
        disposed.ABG_DATUM = D(2025, 5, 1);
        AssetRecord degressive = Asset("4", "Z", 10000, 0, 3000, 7000, 2100);
        degressive.AFA_ART = "D";
        degressive.VORZ_PROZ = 30;
        degressive.REST_ND = 10;
        MakeYear(2025,
                 {Asset("1", "L", 10000, 7000, 1000, 6000, 1000), disposed,
                  Asset("3", "L", 1000, 250, 100, 150, 100), degressive},
                 {QStringLiteral("  1"), QStringLiteral("  2")});
        AssetRecord added = Asset("9", "Z", 2000, 0, 400, 1600, 400);
        added.ZUG_DATUM = D(2026, 2, 1);
        MakeYear(2026, {Asset("1", "L", 1, 1, 1, 1, 1), added, Asset("8", "Z", 300, 0, 300, 0, 0)});
        m_assetBytes = ReadAll(client.AssetTablePath(2026));
        m_groupBytes = ReadAll(client.GroupTablePath(2026));
    }

    YearState State() {
        YearState s;
        s.assets = Assets(2026);
        s.groups = ReadGroups(client.GroupTablePath(2026));
        s.assetTags = TagsOf(client.AssetTablePath(2026));
        s.groupTags = TagsOf(client.GroupTablePath(2026));
        s.lastYear = MasterText("LAST_YEAR");
        return s;
    }

    // Runs the transfer through `store`; false when it stopped with an error.
    bool Transfer(tavo::YearStore& store) {
        tavo::TransferRequest r = TransferOf(2025);
        r.maxYear = 2026;
        FakePrompt prompt;
        prompt.answers = {true};  // keep the additions
        prompt.allAnswers = {tavo::YesNoAll::Yes};
        FakeProgress progress;
        try {
            tavo::YearTransfer t(r, store);
            t.SetBlockRecords(1);  // one write per record
            if (t.ConfirmOk(prompt) != tavo::YearTransfer::Confirmation::Run) return false;
            return t.Run(prompt, progress) == tavo::YearTransfer::Outcome::Done;
        } catch (const std::exception&) {
            return false;
        }
    }

    QByteArray m_assetBytes;
    QByteArray m_groupBytes;
};

TEST_F(TransferKillTest, EveryWriteLeavesTheOldOrTheCompleteNewYear) {
    MakeClient();
    const YearState old = State();
    KillingStore counting;
    ASSERT_TRUE(Transfer(counting));
    const int writes = counting.Writes();
    const YearState complete = State();
    ASSERT_NE(complete, old);
    ASSERT_EQ(complete.assets.size(), 5u);  // three carried, two additions kept
    ASSERT_GT(writes, 15);

    int stayedOld = 0;
    int becameNew = 0;
    for (int n = 1; n <= writes; ++n) {
        MakeClient();
        KillingStore dying(n);
        ASSERT_FALSE(Transfer(dying)) << "write " << n;
        ASSERT_TRUE(dying.Dead()) << "write " << n;

        // Until the journal is written the old tables have not been touched at all.
        if (!QFile::exists(tavo::JournalPath(client, 2026))) {
            EXPECT_EQ(ReadAll(client.AssetTablePath(2026)), m_assetBytes) << "write " << n;
            EXPECT_EQ(ReadAll(client.GroupTablePath(2026)), m_groupBytes) << "write " << n;
        }

        // The next year work of the client (a transfer, a reorganisation, a deletion) tidies up.
        ASSERT_TRUE(tavo::CompletePendingTransfers(client, disk)) << "write " << n;
        const YearState after = State();
        if (after == old)
            ++stayedOld;
        else if (after == complete)
            ++becameNew;
        else
            ADD_FAILURE() << "write " << n << " left a mixture of the old and the new year";
        for (const QString& f : FilesOfClient())
            EXPECT_FALSE(f.startsWith(QLatin1Char('N')))
                << "write " << n << ": " << f.toStdString();
        if (after == complete) {
            EXPECT_FALSE(QFile::exists(client.HoldingTablePath(2026))) << "write " << n;
        }

        // And a transfer run again from there ends with the complete new year.
        ASSERT_TRUE(Transfer(disk)) << "write " << n;
        EXPECT_EQ(State(), complete) << "write " << n;
    }
    EXPECT_GT(stayedOld, 0);
    EXPECT_GT(becameNew, 0);
}

}  // namespace
