// The year transfer on real tables: what the new year holds, the questions, the refusals.
#include "YearsTestSupport.h"
#include "store/UserError.h"
#include "years/TransferJournal.h"
#include "years/YearTransfer.h"

namespace {

using namespace yearstest;
using tavo::AssetRecord;
using tavo::YearTransfer;
using tavo::YesNoAll;

// Runs transfers from one year's tables to the next and reads the result back from disk. The order
// is the same throughout: build the year, create the transfer, choose month or euro if wanted,
// confirm, then run. ConfirmOk puts the questions about the month and the additions, and Run does
// the work and may ask about single records. Tests of refused or cancelled runs check that the
// following year is as it was before.
class YearTransferTest : public YearsEnv {
protected:
    // The currency is passed on as the request's own value. It may differ from the one stored in
    // the records, which the euro tests make use of.
    tavo::TransferRequest Request(int year = 2025, const QString& currency = "EUR") {
        tavo::TransferRequest r = TransferOf(year);
        r.yearCurrency = currency;
        return r;
    }

    // Y = 2025: a carried asset, a disposal, an addition of the year, a small remainder and a
    // kind-6 asset.
    void MakeStandardYear() {
        // For these assets the closing value is the opening value less the year's amount: asset 1
        // goes from 7000 by 1000 to 6000. The transfer starts from that closing value.
        AssetRecord disposed = Asset("2", "A", 500, 300, 100, 0, 100);
        // The disposal date is what keeps this asset out of the next year.
        disposed.ABG_DATUM = D(2025, 5, 1);
        AssetRecord added = Asset("3", "Z", 1000, 0, 200, 800, 200);
        added.ZUG_DATUM = D(2025, 3, 1);
        // Opening and closing value are both 1000 although an amount of 200 is entered, so a
        // kind-6 asset that was written down in the new year would show up at once.
        AssetRecord kind6 = Asset("5", "L", 1000, 1000, 200, 1000, 200);
        kind6.GRUPPEN_ZE = "6";
        MakeYear(2025, {Asset("1", "L", 10000, 7000, 1000, 6000, 1000), disposed, added,
                        Asset("4", "L", 1000, 250, 100, 150, 100), kind6});
    }

    YearTransfer::Outcome Transfer(YearTransfer& t, FakePrompt& prompt) {
        FakeProgress progress;
        // A refused month is passed on as Cancelled, so a test that expects Done fails here
        // without a run having been started.
        if (t.ConfirmOk(prompt) != YearTransfer::Confirmation::Run)
            return YearTransfer::Outcome::Cancelled;
        return t.Run(prompt, progress);
    }

    // No work file of a transfer is left in the client directory.
    void ExpectNoWorkFiles() {
        for (const QString& f : FilesOfClient()) {
            // The tables of a year begin with F900, so neither prefix can match one of them.
            EXPECT_FALSE(f.startsWith(QLatin1Char('N'))) << f.toStdString();
            EXPECT_FALSE(f.startsWith(QStringLiteral("ZUG_"))) << f.toStdString();
        }
    }
};

TEST_F(YearTransferTest, RefusedUntilTheYearHasEnded) {
    // The cases stand on both sides of each limit. With an end in December, 31.12.2025 is refused
    // and 01.01.2026 allowed; with an end in June, 30.06.2025 is refused and 01.07.2025 allowed.
    // For 2025 a highest year of 2027 means two following years and is refused, while 2026 means
    // one, which may be replaced.
    struct Case {
        const char* bilanMon;
        xbase::Date today;
        int maxYear;
        const char* refusal;  // nullptr: allowed
    } const cases[] = {
        {"12", D(2025, 12, 31), 2025,
         "ACHTUNG!\r\n\r\nEs kann kein Jahresübertrag durchgeführt werden!\r\n"
         "Es kann immer nur zu Jahresanfang neue Dateien angelegt werden.\r\n\r\n"
         "So kann z.B. 2025 keine Datei für 2026 angelegt werden,\r\n"
         "sondern frühenstens am 01.01.2026"},
        {"12", D(2026, 1, 1), 2025, nullptr},
        {" 6", D(2025, 6, 30), 2025,
         "ACHTUNG!\r\n\r\nEs kann kein Jahresübertrag durchgeführt werden!\r\n"
         "Es kann immer nur zu Jahresanfang neue Dateien angelegt werden.\r\n\r\n"
         "So kann z.B. 2025 keine Datei für 2026 angelegt werden,\r\n"
         "sondern frühenstens am 01.07.2025"},
        {" 6", D(2025, 7, 1), 2025, nullptr},
        {"12", D(2026, 3, 1), 2027,
         "ACHTUNG!\r\n\r\nEs kann kein Jahresübertrag durchgeführt werden!\r\n"
         "Bereits 2 Folgejahre vorhanden"},
        {"12", D(2026, 3, 1), 2026, nullptr},
    };
    for (const Case& c : cases) {
        tavo::TransferRequest r = Request();
        r.bilanMon = c.bilanMon;
        r.today = c.today;
        r.maxYear = c.maxYear;
        if (!c.refusal) {
            EXPECT_NO_THROW(YearTransfer::CheckPreconditions(r));
            continue;
        }
        try {
            YearTransfer::CheckPreconditions(r);
            // Reached only if the check let the request through. It records a failure without
            // throwing, so the handler below does not swallow it.
            ADD_FAILURE() << "not refused: " << c.refusal;
        } catch (const tavo::UserError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.refusal));
        }
    }
}

TEST_F(YearTransferTest, TextsOfTheDialog) {
    MakeStandardYear();
    YearTransfer t(Request(2025, "EUR"), disk);
    EXPECT_EQ(t.PanelText(), QStringLiteral("  900  Muster GmbH [EUR]"));
    EXPECT_EQ(t.HeadText(), QStringLiteral("JAHRESÜBERTRAG\r\n\r\nvom Jahr 2025 nach 2026"));
    EXPECT_EQ(t.StatusText(), QStringLiteral("F900Y25U.DBF -> F900Y26U.DBF"));
    EXPECT_FALSE(t.EuroVisible());
    EXPECT_TRUE(t.MonthEnabled());
    EXPECT_EQ(t.StoredMonth(), 12);
    EXPECT_EQ(YearTransfer::MonthNames().size(), 12);
    EXPECT_EQ(YearTransfer::MonthNames().first(), QStringLiteral("Jänner"));

    // The euro box is shown up to 2000 and hidden for 2001, where a schilling year is converted
    // without asking. A year already in euro shows the box ticked and locked. 1997 is locked
    // without a tick, because its following year, 1998, is still before the euro; from 1998 on,
    // the user may choose.
    struct Case {
        int year;
        const char* currency;
        bool visible, enabled, checked;
    } const cases[] = {
        {2000, "ATS", true, true, false},  {2000, "EUR", true, false, true},
        {1997, "ATS", true, false, false}, {1998, "ATS", true, true, false},
        {2001, "ATS", false, true, false},
    };
    for (const Case& c : cases) {
        tavo::TransferRequest r = Request(c.year, c.currency);
        // No tables of these years are created in this test, so the flags have to come from the
        // request alone.
        YearTransfer e(r, disk);
        EXPECT_EQ(e.EuroVisible(), c.visible) << c.year;
        EXPECT_EQ(e.EuroEnabled(), c.enabled) << c.year << c.currency;
        EXPECT_EQ(e.EuroChecked(), c.checked) << c.year << c.currency;
    }
    tavo::TransferRequest june = Request();
    // A client that already ends in June finds the month locked; the move is open only to the one
    // that ends in December.
    june.bilanMon = " 6";
    EXPECT_FALSE(YearTransfer(june, disk).MonthEnabled());
}

TEST_F(YearTransferTest, BuildsTheNewYearFromTheClosingValues) {
    MakeStandardYear();
    YearTransfer t(Request(), disk);
    FakePrompt prompt;
    ASSERT_EQ(Transfer(t, prompt), YearTransfer::Outcome::Done);
    EXPECT_TRUE(t.Result());
    // The month is unchanged and 2026 holds no additions, so there is nothing to ask.
    EXPECT_TRUE(prompt.questions.isEmpty());

    const auto next = Assets(2026);
    // Five records less the disposal.
    ASSERT_EQ(next.size(), 4u);
    EXPECT_EQ(Find(next, "2"), nullptr);  // the disposal stays in 2025
    // The addition of 2025, marked Z there, becomes an ordinary carried asset marked L. Without
    // this it would be counted as an addition of 2026 too.
    for (const auto& a : next) EXPECT_EQ(a.MERKER, "L") << a.INVENT_NR.toStdString();
    const AssetRecord* carried = Find(next, "1");
    // The closing value of 2025, 6000, becomes the opening value; less the yearly 1000 this leaves
    // 5000.
    EXPECT_EQ(carried->BUCHW_ALT, 6000.0);
    EXPECT_EQ(carried->AFA_BETRAG, 1000.0);
    EXPECT_EQ(carried->BUCHW_NEU, 5000.0);
    EXPECT_EQ(carried->REST_ND, 4.0);
    EXPECT_EQ(Find(next, "3")->AFA_KUM, 0.0);  // an addition of 2025
    EXPECT_EQ(Find(next, "3")->BUCHW_NEU, 600.0);
    // The asset opens with 150. Taking its usual 100 would leave 50, but the small remainder is
    // written off in one go, so the amount is 150 and the value 0.
    EXPECT_EQ(Find(next, "4")->AFA_BETRAG, 150.0);
    EXPECT_EQ(Find(next, "4")->BUCHW_NEU, 0.0);
    EXPECT_EQ(Find(next, "5")->BUCHW_NEU, 1000.0);
    EXPECT_EQ(Find(next, "1")->BEZEICHNUN, "Anlage 1");  // the other fields as they were

    EXPECT_EQ(ReadGroups(client.GroupTablePath(2026)), ReadGroups(client.GroupTablePath(2025)));
    // The new tables need their index as well as their records, so the tags are checked for both.
    EXPECT_EQ(TagsOf(client.AssetTablePath(2026)), std::vector<std::string>{"INVENT_NR"});
    EXPECT_EQ(TagsOf(client.GroupTablePath(2026)), std::vector<std::string>{"GRUPPEN_NR"});
    EXPECT_EQ(MasterText("LAST_YEAR"), "2026");
    EXPECT_EQ(MasterText("BILAN_MON"), "12");
    ExpectNoWorkFiles();
}

// The additions already entered in Y+1 are appended after the carried records when the user
// keeps them, and are gone when he does not; Y+1 is replaced either way.
TEST_F(YearTransferTest, AdditionsOfTheNewYear) {
    for (const bool keep : {true, false}) {
        // The pass before has replaced 2026 and changed what is on disk, so both years are built
        // again.
        MakeStandardYear();
        AssetRecord added = Asset("9", "Z", 2000, 0, 400, 1600, 400);
        added.ZUG_DATUM = D(2026, 2, 1);
        // Asset 1 stands here with amounts of 1, which makes a leftover record easy to tell from
        // the carried one. Asset 9 is entered before 8 to show that the order of entry is kept.
        MakeYear(2026, {Asset("1", "L", 1, 1, 1, 1, 1), added, Asset("8", "Z", 300, 0, 300, 0, 0)});

        YearTransfer t(Request(), disk);
        // Only the two records marked Z count, not asset 1.
        EXPECT_EQ(t.AdditionsPresent(), 2);
        FakePrompt prompt;
        prompt.answers = {keep};
        ASSERT_EQ(Transfer(t, prompt), YearTransfer::Outcome::Done);
        ASSERT_EQ(prompt.questions.size(), 1);
        EXPECT_EQ(prompt.questions[0],
                  QStringLiteral("ACHTUNG\r\n\r\nbereits 2 Neuzugänge im Jahr 2026 vorhanden\r\n"
                                 "sollen die Neuzugänge im Folgejahr nach Übetrag angehängt "
                                 "werden?"));
        EXPECT_EQ(prompt.captions[0], QStringLiteral("Jahresübertrag"));

        const auto next = Assets(2026);
        // Four carried records, plus the two additions when they are kept.
        ASSERT_EQ(next.size(), keep ? 6u : 4u) << keep;
        EXPECT_EQ(Find(next, "1")->BUCHW_NEU, 5000.0);  // carried, not the old record of 2026
        if (keep) {
            // Index 4 is the first place after the four carried records.
            EXPECT_EQ(next[4].INVENT_NR.trimmed(), "9");
            EXPECT_EQ(next[4].MERKER, "Z");
            // An appended addition keeps its amounts and its mark: it was entered for 2026 already
            // and must not be depreciated a second time.
            EXPECT_EQ(next[4].BUCHW_NEU, 1600.0);
            EXPECT_EQ(next[5].INVENT_NR.trimmed(), "8");
        }
        EXPECT_FALSE(disk.Exists(client.HoldingTablePath(2026)));
        ExpectNoWorkFiles();
    }
}

TEST_F(YearTransferTest, MovingTheBusinessYearEnd) {
    // With the end moved to June, 2026 has six months and the yearly 1000 is halved to 500. July
    // gives seven months and the full 1000. When the user refuses there is no run, so the amount
    // of 0 in that case is never compared.
    struct Case {
        int month;
        bool agree;
        double amount;  // of the linear asset in 2026
        const char* bilanMon;
        const char* changeYear;
    } const cases[] = {
        {6, true, 500, " 6", "2026"},
        {7, true, 1000, " 7", "2026"},
        {6, false, 0, "12", "0"},
    };
    for (const Case& c : cases) {
        // The previous case moved the end, and a client whose end has moved could not move it
        // again, so the master goes back to December. The 2026 tables left by that case hold only
        // records marked L and raise no question of their own.
        SetMaster(QStringLiteral("BILAN_MON = '12',CHANGE_Y = 0"));
        MakeStandardYear();
        YearTransfer t(Request(), disk);
        t.ChooseMonth(c.month);
        EXPECT_TRUE(t.MonthChanged());
        FakePrompt prompt;
        prompt.answers = {c.agree};
        // Called directly and not through Transfer, which would turn a refused month into
        // Cancelled and hide the difference.
        const auto confirmation = t.ConfirmOk(prompt);
        ASSERT_EQ(prompt.questions.size(), 1);
        EXPECT_EQ(prompt.questions[0],
                  QStringLiteral("ACHTUNG!\r\n\r\nSoll der Bilanzstichtag von 31.12.2026 auf %1 "
                                 "wirklich geändert werden?\r\n\r\nDiese Änderung kann nicht "
                                 "rückgängig gemacht werden.")
                      .arg(c.month == 6 ? "30.06.2026" : "31.07.2026"));
        EXPECT_EQ(prompt.captions[0], QStringLiteral("Bilanzstichtag"));
        if (!c.agree) {
            EXPECT_EQ(confirmation, YearTransfer::Confirmation::MonthRefused);
            // A refusal also takes back the choice itself, so a later confirmation starts from
            // December again.
            EXPECT_EQ(t.ChosenMonth(), 12);
            EXPECT_FALSE(t.MonthChanged());
        } else {
            ASSERT_EQ(confirmation, YearTransfer::Confirmation::Run);
            FakeProgress progress;
            ASSERT_EQ(t.Run(prompt, progress), YearTransfer::Outcome::Done);
            EXPECT_EQ(Find(Assets(2026), "1")->AFA_BETRAG, c.amount) << c.month;
        }
        EXPECT_EQ(MasterText("BILAN_MON"), QString::fromUtf8(c.bilanMon)) << c.month;
        EXPECT_EQ(MasterText("CHANGE_Y"), QString::fromUtf8(c.changeYear)) << c.month;
    }
}

// The first euro year: schilling amounts become euros in the records and the groups. A client
// with a single year shows no currency; the year's own is taken then.
TEST_F(YearTransferTest, ConversionToEuro) {
    // Out of 2001 a schilling year is converted without a tick, since 2002 is the euro year. Out
    // of 2000 the tick decides. An empty currency falls back on the year's own ATS, and a request
    // that says EUR converts nothing.
    struct Case {
        int year;
        const char* currency;
        bool tick;
        bool converted;
    } const cases[] = {
        {2001, "ATS", false, true}, {2001, "", false, true},     {2000, "ATS", false, false},
        {2000, "ATS", true, true},  {2001, "EUR", false, false},
    };
    for (const Case& c : cases) {
        // The amounts are multiples of the rate 13.7603, so the euro values come out round:
        // 13760.30 becomes 1000, 6880.15 becomes 500, and the new closing value 6880.15 - 1376.03
        // = 5504.12 becomes 400.
        AssetRecord a = Asset("1", "L", 13760.30, 8256.18, 1376.03, 6880.15, 1376.03);
        a.ANSCH_OLD = 27520.60;
        a.CURRENCY = "ATS";
        MakeYear(c.year, {a});
        YearTransfer t(Request(c.year, c.currency), disk);
        if (c.tick) t.SetEuro(true);
        FakePrompt prompt;
        ASSERT_EQ(Transfer(t, prompt), YearTransfer::Outcome::Done);
        const AssetRecord next = Assets(c.year + 1).at(0);
        // Without a conversion the divisor is 1, so the same checks hold for both outcomes.
        const double rate = c.converted ? 13.7603 : 1;
        EXPECT_NEAR(next.ANSCH_WERT, 13760.30 / rate, 0.001) << c.year << c.currency;
        EXPECT_NEAR(next.ANSCH_OLD, 27520.60 / rate, 0.001) << c.year << c.currency;
        EXPECT_NEAR(next.BUCHW_ALT, 6880.15 / rate, 0.001);
        EXPECT_NEAR(next.BUCHW_NEU, 5504.12 / rate, 0.001);
        EXPECT_EQ(next.CURRENCY, c.converted ? "EUR" : "ATS");
        const auto groups = ReadGroups(client.GroupTablePath(c.year + 1));
        // The groups must carry the same currency as the records, or the new year would mix the
        // two.
        for (const auto& g : groups)
            EXPECT_EQ(g.at("G_CURR"), c.converted ? "EUR" : "ATS") << c.year << c.currency;
    }
}

TEST_F(YearTransferTest, DegressiveQuestionWithYesToAllAndNoToAll) {
    // An answer for all settles the records that follow it as well: No and then Yes to all asks
    // twice, leaves the first record changed to X and the other two at D.
    struct Case {
        std::deque<YesNoAll> answers;
        int asked;
        const char* kinds;  // AFA_ART of the three records afterwards
    } const cases[] = {
        {{YesNoAll::YesToAll}, 1, "DDD"},
        {{YesNoAll::NoToAll}, 1, "XXX"},
        {{YesNoAll::Yes, YesNoAll::No, YesNoAll::Yes}, 3, "DXD"},
        {{YesNoAll::No, YesNoAll::YesToAll}, 2, "XDD"},
    };
    for (const Case& c : cases) {
        std::vector<AssetRecord> assets;
        for (const char* n : {"1", "2", "3"}) {
            AssetRecord a = Asset(n, "Z", 10000, 0, 3000, 7000, 2100);
            a.ZUG_DATUM = D(2025, 3, 1);
            a.AFA_ART = "D";
            a.VORZ_PROZ = 30;
            // Ten years are left at the end of 2025, one of which is used up by the transfer. This
            // is why the question is expected for 9.
            a.REST_ND = 10;
            assets.push_back(a);
        }
        MakeYear(2025, assets);
        YearTransfer t(Request(), disk);
        FakePrompt prompt;
        prompt.allAnswers = c.answers;
        ASSERT_EQ(Transfer(t, prompt), YearTransfer::Outcome::Done);
        ASSERT_EQ(prompt.questions.size(), c.asked) << c.kinds;
        EXPECT_EQ(prompt.questions[0], tavo::DegressiveQuestion(9));
        QString kinds;
        // The letters are joined in the order of the table, so each place in the expected text
        // stands for one asset.
        for (const auto& a : Assets(2026)) kinds += a.AFA_ART;
        EXPECT_EQ(kinds, QString::fromUtf8(c.kinds));
    }
}

// A cancel in the middle leaves the old Y+1 exactly as it was, the additions in it too.
TEST_F(YearTransferTest, CancelLeavesTheOldNewYear) {
    MakeStandardYear();
    MakeYear(2026, {Asset("9", "Z", 2000, 0, 400, 1600, 400)});
    // The raw bytes are compared, not the records, so a table that was rewritten with equal
    // contents but a different file image would be noticed too.
    const QByteArray before = ReadAll(client.AssetTablePath(2026));
    const QByteArray groupsBefore = ReadAll(client.GroupTablePath(2026));
    YearTransfer t(Request(), disk);
    FakePrompt prompt;
    // The user has agreed to keep the additions before the run is cancelled, so the path that sets
    // them aside is the one put to the test.
    prompt.answers = {true};
    ASSERT_EQ(t.ConfirmOk(prompt), YearTransfer::Confirmation::Run);
    FakeProgress progress;
    progress.cancelAt = 2;
    EXPECT_EQ(t.Run(prompt, progress), YearTransfer::Outcome::Cancelled);
    EXPECT_FALSE(t.Result());
    // The range counts the records of 2025 including the disposal, so 5 and not the 4 that would
    // arrive in 2026.
    EXPECT_EQ(progress.range, 5);
    EXPECT_EQ(ReadAll(client.AssetTablePath(2026)), before);
    EXPECT_EQ(ReadAll(client.GroupTablePath(2026)), groupsBefore);
    EXPECT_EQ(MasterText("LAST_YEAR"), "2025");
    ExpectNoWorkFiles();
}

// Esc at the degressive question stops the run: nothing is switched, the old Y+1 stays.
TEST_F(YearTransferTest, CancelAtTheDegressiveQuestionLeavesTheOldNewYear) {
    AssetRecord a = Asset("1", "Z", 10000, 0, 3000, 7000, 2100);
    a.ZUG_DATUM = D(2025, 3, 1);
    a.AFA_ART = "D";
    a.VORZ_PROZ = 30;
    a.REST_ND = 10;
    // Two degressive records are needed: the first is answered with No, and the cancel comes at
    // the second, when one record has already been dealt with.
    MakeYear(2025, {a, a});
    MakeYear(2026, {Asset("9", "Z", 2000, 0, 400, 1600, 400)});
    const QByteArray before = ReadAll(client.AssetTablePath(2026));
    YearTransfer t(Request(), disk);
    FakePrompt prompt;
    prompt.answers = {true};
    prompt.allAnswers = {YesNoAll::No, YesNoAll::Cancel};
    ASSERT_EQ(t.ConfirmOk(prompt), YearTransfer::Confirmation::Run);
    FakeProgress progress;
    EXPECT_EQ(t.Run(prompt, progress), YearTransfer::Outcome::Cancelled);
    // The question about the additions is in the same list, so only the degressive ones are
    // counted.
    EXPECT_EQ(prompt.questions.count(tavo::DegressiveQuestion(9)), 2);
    EXPECT_EQ(ReadAll(client.AssetTablePath(2026)), before);
    EXPECT_EQ(MasterText("LAST_YEAR"), "2025");
    ExpectNoWorkFiles();
}

TEST_F(YearTransferTest, OlderLayoutOfTheYearIsRefused) {
    MakeYear(2025, {Asset("1", "L", 1000, 500, 100, 400, 100)});
    const QString path = client.AssetTablePath(2025);
    QFile::remove(path);
    // The index belongs to the table just removed and would not fit the one created in its place.
    QFile::remove(QString(path).replace(".DBF", ".CDX"));
    xbase::DbfTable::Create(tavo::ToFsPath(path), {xbase::FieldDef::Char("INVENT_NR", 5)});
    YearTransfer t(Request(), disk);
    FakePrompt prompt;
    FakeProgress progress;
    try {
        // Run is called without ConfirmOk, so the layout must be refused by the run itself.
        t.Run(prompt, progress);
        ADD_FAILURE() << "not refused";
    } catch (const tavo::UserError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Die Datei F900Y25U.DBF hat nicht den aktuellen "
                                              "Aufbau.\r\nBitte vorher das Jahr 2025 "
                                              "reorganisieren."));
    }
    EXPECT_FALSE(disk.Exists(client.AssetTablePath(2026)));
    ExpectNoWorkFiles();
}

// A transfer that another workstation runs for the same client keeps this one out, and its
// new tables are not taken for left-overs.
TEST_F(YearTransferTest, OneTransferOfAClientAtATime) {
    MakeStandardYear();
    // A lock held by a second object stands in for the other workstation.
    tavo::ClientWorkLock other(client);
    ASSERT_TRUE(other.TryLock());
    QFile stray(tavo::NewTablePath(client, 2026, 'U'));
    ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
    // Closed before the call, so that the file survives because it was spared and not because an
    // open handle protected it.
    stray.close();
    // With the lock taken, the clean-up has to give way: it returns false and leaves the new
    // table, which may belong to the transfer still running.
    EXPECT_FALSE(tavo::CompletePendingTransfers(client, disk));
    EXPECT_TRUE(QFile::exists(stray.fileName()));
    YearTransfer t(Request(), disk);
    FakePrompt prompt;
    FakeProgress progress;
    EXPECT_THROW(t.Run(prompt, progress), tavo::UserError);
}

}  // namespace
