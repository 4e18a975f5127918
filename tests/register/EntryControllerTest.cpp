#include <gtest/gtest.h>

#include "RegisterFixture.h"
#include "register/DegressiveDisposal.h"
#include "register/EntryController.h"
#include "register/LowValueLimit.h"
#include "store/TableUtil.h"
#include "store/UserError.h"

using namespace tavo;
using namespace regtest;

namespace {

class EntryTest : public ControllerEnv {
protected:
    // Types an acquisition as the user would, field by field.
    static void Type(EntryController& c, const QString& name, double value, double life,
                     const xbase::Date& date) {
        c.SetFieldValue(EntryField::Description, name);
        c.SetFieldValue(EntryField::AcquisitionDate, QDate(date.year, date.month, date.day));
        c.SetFieldValue(EntryField::AcquisitionValue, value);
        if (c.Field(EntryField::Life).editable) c.SetFieldValue(EntryField::Life, life);
    }

    QMap<QString, QString> Row(int i) { return Dump(AssetPath()).value(i); }
};

TEST_F(EntryTest, NextInventoryNumberFollowsTheHighestOfTheGroup) {
    MakeYear({{QStringLiteral(" 10"), QStringLiteral("Maschinen"), QStringLiteral("2")},
              {QStringLiteral(" 20"), QStringLiteral("GWG"), QStringLiteral("5")}});
    std::vector<Asset> assets;
    for (int inv : {3, 12, 7}) {
        Asset a;
        a.inv = QString::number(inv);
        a.name = QStringLiteral("Alt");
        a.group = QStringLiteral(" 10");
        a.kind = QStringLiteral("2");
        assets.push_back(a);
    }
    AddAssets(assets);
    auto c = OpenEntry();
    c->ChooseGroup(QStringLiteral(" 10"));
    EXPECT_EQ(c->Record().INVENT_NR, QStringLiteral("   13"));
    EXPECT_EQ(c->CurrentKind(), QStringLiteral("2"));
    c->ChooseGroup(QStringLiteral(" 20"));
    EXPECT_EQ(c->Record().INVENT_NR, QStringLiteral("    1"));
    EXPECT_EQ(c->CurrentKind(), QStringLiteral("5"));
    EXPECT_EQ(c->Record().NUTZDAUER, 1);
    EXPECT_EQ(c->Record().AFA_PROZ, 100);
    EXPECT_FALSE(c->Field(EntryField::Kind).editable);  // the kind follows the group
}

TEST_F(EntryTest, WithoutGroupsAssetsGoToInterimNumberedOneTwoThree) {
    MakeYear();
    auto c = OpenEntry();
    EXPECT_FALSE(c->HasGroups());
    EXPECT_FALSE(c->Field(EntryField::Group).visible);
    EXPECT_TRUE(c->Field(EntryField::Kind).editable);
    EXPECT_EQ(c->Record().ZUG_DATUM, c->Context().calendar.entryLimit);
    for (int i = 1; i <= 3; ++i) {
        Type(*c, QStringLiteral("Gut %1").arg(i), 1000, 5, D(15, 3, 2023));
        c->Post();
    }
    const auto rows = Dump(AssetPath());
    ASSERT_EQ(rows.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows[i].value("GRUPPEN_NR"), QStringLiteral("999"));
        EXPECT_EQ(rows[i].value("INVENT_NR"), QStringLiteral("    %1").arg(i + 1));
        EXPECT_EQ(rows[i].value("MERKER"), QStringLiteral("Z"));
    }
    // The next entry proposes the date of the last one with an empty description.
    EXPECT_EQ(c->Record().ZUG_DATUM, D(15, 3, 2023));
    EXPECT_TRUE(c->Record().BEZEICHNUN.isEmpty());
}

TEST_F(EntryTest, PostedAcquisitionCarriesTheRulesToTheCent) {
    MakeYear();
    auto c = OpenEntry();
    Type(*c, QStringLiteral("Drehbank"), 1000, 5, D(1, 7, 2023));
    EXPECT_EQ(c->AmountCaption(), QStringLiteral("AfA laufend 1/2"));
    c->Post();
    const auto row = Row(0);
    // REST_ND: the engine's remaining life
    ExpectStored(row, {{"AFA_PROZ", "20.00"},
                       {"AFA_FOLGE", "200.00"},
                       {"AFA_BETRAG", "100.00"},
                       {"BUCHW_NEU", "900.00"},
                       {"REST_ND", "5.00"},
                       {"INB_DATUM", "01.07.2023"},
                       {"AFA_ART", "L"}});
    // The index of the table is current.
    QProcess check;
    check.start(QStringLiteral(TAVO_DB_TOOL), {QStringLiteral("index"), AssetPath()});
    ASSERT_TRUE(check.waitForFinished(30000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    // The group counts were recounted.
    for (const auto& g : Dump(GroupPath())) {
        if (g.value("GRUPPEN_NR") == QStringLiteral("999")) {
            EXPECT_EQ(g.value("SREC"), QStringLiteral("1"));
        }
    }
}

TEST_F(EntryTest, AmountsFromATypedRateArePostedAsShown) {
    MakeYear();
    auto c = OpenEntry();
    c->SetFieldValue(EntryField::Description, QStringLiteral("Presse"));
    c->SetFieldValue(EntryField::AcquisitionDate, QDate(2023, 3, 1));
    c->SetFieldValue(EntryField::AcquisitionValue, 1000.0);
    c->SetFieldValue(EntryField::Rate, 30.0);
    EXPECT_EQ(c->Record().NUTZDAUER, 3.33);
    EXPECT_EQ(c->Record().AFA_FOLGE, 300);  // from the rate, not 1000 / 3.33
    c->Post();
    const auto row = Row(0);
    ExpectStored(row, {{"AFA_FOLGE", "300.00"}, {"AFA_BETRAG", "300.00"}, {"BUCHW_NEU", "700.00"}});
}

TEST_F(EntryTest, TypedInventoryNumberIsKeptFromOneUp) {
    MakeYear();
    AddAssets({Named(QStringLiteral("4"), QStringLiteral("Alt"))});
    auto c = OpenEntry();
    EXPECT_EQ(c->Record().INVENT_NR, QStringLiteral("    5"));
    struct Case {
        const char* typed;
        const char* kept;
    };
    for (const Case& t : {Case{"1", "    1"}, Case{"99999", "99999"}, Case{"0", "99999"},
                          Case{"abc", "99999"}, Case{"100000", "99999"}, Case{"42", "   42"}}) {
        c->SetFieldValue(EntryField::InventNr, QString::fromUtf8(t.typed));
        EXPECT_EQ(c->Record().INVENT_NR, QString::fromUtf8(t.kept)) << t.typed;
    }
    c->SetFieldValue(EntryField::InventNr, QStringLiteral("1"));
    c->StepInventoryNumber(-1);
    EXPECT_EQ(c->Record().INVENT_NR, QStringLiteral("    1"));
    c->StepInventoryNumber(+1);
    EXPECT_EQ(c->Record().INVENT_NR, QStringLiteral("    2"));
    c->SetFieldValue(EntryField::InventNr, QStringLiteral("1"));
    Type(*c, QStringLiteral("Neu"), 500, 5, D(1, 2, 2023));
    c->Post();
    EXPECT_EQ(Row(1).value("INVENT_NR"), QStringLiteral("    1"));
}

TEST_F(EntryTest, AcquisitionDateOutsideTheYearIsRefusedAndReset) {
    year = 2026;  // today (1 June 2026) lies in the year
    MakeYear();
    auto c = OpenEntry();
    struct Case {
        xbase::Date typed;
        const char* message;
    };
    const Case cases[] = {
        {D(2, 6, 2026), "Ungültiges Datum\r\n\r\nDatum muss kleiner gleich 01.06.2026 sein"},
        {D(31, 12, 2025), "Ungültiges Datum\r\n\r\nDatum muss größer gleich 01.01.2026 sein"},
        {D(1, 6, 2026), ""},
        {D(1, 1, 2026), ""},
    };
    for (const Case& t : cases) {
        const QString message = c->LeaveAcquisitionDate(t.typed);
        EXPECT_EQ(message, QString::fromUtf8(t.message)) << t.typed.ToGerman();
        EXPECT_EQ(c->Record().ZUG_DATUM, message.isEmpty() ? t.typed : D(1, 6, 2026));
        EXPECT_EQ(c->Record().INB_DATUM, c->Record().ZUG_DATUM);
    }
    EXPECT_EQ(c->DateHint(), QStringLiteral(" Datum von 01.01.2026 - 01.06.2026 \r\n (Eingabe "
                                            "erforderlich) \r\n mit + und - weiterzählen "));
    EXPECT_EQ(c->WindowCaption(),
              QStringLiteral("Anlagegüter Neuzugänge von 01.01.2026 - 01.06.2026 (EUR)"));
}

TEST_F(EntryTest, OkNeedsDescriptionValueAndARateUnlessNotDepreciated) {
    MakeYear();
    auto c = OpenEntry();
    struct Case {
        const char* kind;
        double life;
        bool ok;
    };
    for (const Case& t : {Case{"3", 0, true}, Case{"4", 0, true}, Case{"1", 0, false},
                          Case{"1", 5, true}, Case{"5", 1, true}, Case{"6", 0, false}}) {
        SCOPED_TRACE(t.kind);
        c->ChooseKind(QString::fromUtf8(t.kind));
        c->SetFieldValue(EntryField::Description, QStringLiteral("Gut"));
        c->SetFieldValue(EntryField::AcquisitionValue, 800.0);
        if (c->Field(EntryField::Life).editable) c->SetFieldValue(EntryField::Life, t.life);
        EXPECT_EQ(c->Enabled(EntryCommand::Ok), t.ok);
    }
    c->SetFieldValue(EntryField::Description, QString());
    EXPECT_FALSE(c->Enabled(EntryCommand::Ok));
    EXPECT_THROW(c->Post(), UserError);
    EXPECT_TRUE(Dump(AssetPath()).isEmpty());
}

TEST_F(EntryTest, KindChangesApplyTheirDefaultsAndLocks) {
    MakeYear();
    auto c = OpenEntry();
    c->SetFieldValue(EntryField::AcquisitionValue, 800.0);
    c->ChooseKind(QStringLiteral("5"));
    EXPECT_EQ(c->Record().AFA_BETRAG, 800);
    EXPECT_EQ(c->Record().AFA_FOLGE, 0);
    EXPECT_EQ(c->Record().BUCHW_NEU, 0);
    EXPECT_FALSE(c->Field(EntryField::Life).editable);
    EXPECT_FALSE(c->Field(EntryField::ProfitAllowance).editable);
    c->ChooseKind(QStringLiteral("1"));
    EXPECT_EQ(c->Record().NUTZDAUER, 0);
    EXPECT_EQ(c->Record().AFA_PROZ, 0);
    EXPECT_EQ(c->Record().BUCHW_NEU, 800);
    EXPECT_TRUE(c->Field(EntryField::Life).editable);
    c->SetFieldValue(EntryField::Life, 3.99);
    EXPECT_FALSE(c->Field(EntryField::ProfitAllowance).editable);
    c->SetFieldValue(EntryField::Life, 4.0);
    EXPECT_TRUE(c->Field(EntryField::ProfitAllowance).editable);
}

TEST_F(EntryTest, AllowanceBoxFollowsTheYear) {
    struct Case {
        int year;
        const char* label;
        bool ifbColumn;
        const char* checkHeading;
    };
    for (const Case& t : {Case{2006, "I&FB-%", true, "FBiG"}, Case{2010, "&FBiG", false, "FBiG"},
                          Case{2015, "GFB", false, "GFB"}}) {
        SCOPED_TRACE(t.year);
        year = t.year;
        MakeYear();
        auto c = OpenEntry();
        EXPECT_EQ(c->Field(EntryField::ProfitAllowance).label, QString::fromUtf8(t.label));
        EXPECT_FALSE(c->Field(EntryField::Ifb).visible);
        const JournalColumns& columns = c->Journal().Columns();
        EXPECT_EQ(!columns.hidden[10], t.ifbColumn);
        EXPECT_EQ(columns.headings[9], QString::fromUtf8(t.checkHeading));
        EXPECT_EQ(c->Visible(EntryCommand::Premature), true);
    }
}

TEST_F(EntryTest, FooterLeavesOutDisposalsAndShowsTheResidualOnlyWhenThereIsOne) {
    MakeYear();
    Asset kept = Named(QStringLiteral("1"), QStringLiteral("Presse"));
    kept.value = 1000;
    kept.opening = 600;
    kept.amount = 200;
    kept.closing = 400;
    Asset gone = Named(QStringLiteral("2"), QStringLiteral("Altpresse"));
    gone.value = 500;
    gone.opening = 300;
    gone.amount = 50;
    gone.closing = 250;
    gone.merker = QStringLiteral("A");
    gone.disposed = D(30, 9, 2023);
    AddAssets({kept, gone});
    {
        auto c = OpenEntry();
        const FooterTotals& t = c->Totals();
        EXPECT_EQ(t.acquisitionValue, 1000);
        EXPECT_EQ(t.openingValue, 600);
        EXPECT_EQ(t.currentAmount, 200);
        EXPECT_EQ(t.closingValue, 400);
        const QStringList footer = FooterTexts(c->Journal().Columns(), t, EntryWindow::Linear);
        EXPECT_EQ(footer.value(1), QStringLiteral("Gesamtsummen"));
        EXPECT_EQ(footer.value(8), QStringLiteral("400,00"));
    }
    UpdateRecords(AssetPath(), QStringLiteral("REST_ABSCH = 250"), QStringLiteral("MERKER = 'A'"));
    auto c = OpenEntry();
    const QStringList footer =
        FooterTexts(c->Journal().Columns(), c->Totals(), EntryWindow::Linear);
    EXPECT_EQ(footer.value(8), QStringLiteral("400,00\nRb. 250,00"));
}

TEST_F(EntryTest, DisposalOfAnEarlierAssetAndItsUndoAsStored) {
    MakeYear();
    Asset a = Carried(QStringLiteral("1"), QStringLiteral("Lieferwagen"), D(1, 2, 2020));
    AddAssets({a});
    auto c = OpenEntry();
    c->EnterJournal(0);
    ASSERT_TRUE(c->Enabled(EntryCommand::Disposal));
    EXPECT_FALSE(c->Enabled(EntryCommand::Correction));
    EXPECT_FALSE(c->Enabled(EntryCommand::Delete));
    c->StartDisposal();
    EXPECT_EQ(c->Mode(), EntryMode::Disposal);
    EXPECT_TRUE(c->Field(EntryField::DisposalDate).visible);
    EXPECT_FALSE(c->Field(EntryField::NewBookValue).visible);
    c->SetFieldValue(EntryField::DisposalDate, QDate(2023, 5, 15));
    EXPECT_EQ(c->Record().AFA_BETRAG, 100);
    EXPECT_EQ(c->Record().REST_ABSCH, 500);
    // The residual can be lowered, never raised.
    c->SetFieldValue(EntryField::Residual, 900.0);
    EXPECT_EQ(c->Record().REST_ABSCH, 500);
    EXPECT_THROW(c->SetFieldValue(EntryField::DisposalDate, QDate(2019, 1, 1)), UserError);
    c->SetFieldValue(EntryField::DisposalDate, QDate(2023, 5, 15));
    c->Post();
    EXPECT_EQ(c->Mode(), EntryMode::Browse);
    auto row = Row(0);
    ExpectStored(row, {{"MERKER", "A"},
                       {"ABG_DATUM", "15.05.2023"},
                       {"AFA_BETRAG", "100.00"},
                       {"REST_ABSCH", "500.00"},
                       {"CURRENCY", "EUR"}});
    EXPECT_EQ(c->Totals().residual, 500);

    c->SetJournalRow(0);
    ASSERT_TRUE(c->Visible(EntryCommand::UndoDisposal));
    EXPECT_FALSE(c->Visible(EntryCommand::Disposal));
    prompt.answers = {true};
    c->UndoDisposal();
    EXPECT_EQ(prompt.questions.last(), QStringLiteral("Anlagenabgang zurücknehmen?"));
    row = Row(0);
    ExpectStored(row, {{"MERKER", "L"},
                       {"ABG_DATUM", ""},
                       {"AFA_BETRAG", "200.00"},
                       {"REST_ABSCH", "0.00"},
                       {"BUCHW_NEU", "400.00"}});
}

TEST_F(EntryTest, ChangeOfAcquisitionValueAndItsRestoreAsStored) {
    MakeYear();
    Asset a = Carried(QStringLiteral("1"), QStringLiteral("Maschine"), D(1, 2, 2021));
    AddAssets({a});
    auto c = OpenEntry();
    c->EnterJournal(0);
    ASSERT_TRUE(c->Enabled(EntryCommand::ChangeValue));
    c->StartChangeValue();
    EXPECT_TRUE(c->Field(EntryField::AcquisitionValue).editable);
    EXPECT_FALSE(c->Field(EntryField::Life).editable);
    EXPECT_EQ(c->Field(EntryField::AcquisitionValue).decimals, 4);
    c->SetFieldValue(EntryField::AcquisitionValue, 1200.0);
    c->Post();
    auto row = Row(0);
    ExpectStored(row, {{"ANSCH_WERT", "1200.00"},
                       {"ANSCH_OLD", "1000.00"},
                       {"A_JAHR", "2022"},
                       {"BUCHW_ALT", "720.00"},
                       {"AFA_BETRAG", "240.00"},
                       {"BUCHW_NEU", "480.00"}});

    c->SetJournalRow(0);
    ASSERT_TRUE(c->Visible(EntryCommand::RestoreValue));
    EXPECT_FALSE(c->Visible(EntryCommand::ChangeValue));
    prompt.answers = {true};
    c->RestoreValue();
    EXPECT_EQ(prompt.questions.last(),
              QStringLiteral("Alten Anschaffunfswert von '1.000,00' von 2022  wieder herstellen?"));
    row = Row(0);
    ExpectStored(row, {{"ANSCH_WERT", "1000.00"},
                       {"ANSCH_OLD", "0.00"},
                       {"A_JAHR", "0"},
                       {"BUCHW_ALT", "600.00"},
                       {"AFA_BETRAG", "200.00"},
                       {"BUCHW_NEU", "400.00"}});
}

TEST_F(EntryTest, AChangeThatCannotBeWrittenKeepsTheValuesAsTyped) {
    MakeYear();
    AddAssets({Carried(QStringLiteral("1"), QStringLiteral("Maschine"), D(1, 2, 2021))});
    auto c = OpenEntry();
    c->EnterJournal(0);
    c->StartChangeValue();
    c->SetFieldValue(EntryField::AcquisitionValue, 1200.0);
    const AssetRecord typed = c->Record();
    // Another workplace deletes the record while it is being changed.
    ASSERT_EQ(DeleteRecords(AssetPath(), QStringLiteral("INVENT_NR = '    1'"), prompt), 1);
    EXPECT_ANY_THROW(c->Post());
    EXPECT_EQ(c->Mode(), EntryMode::ChangeValue);
    EXPECT_EQ(c->Record(), typed);  // not the old value the change would have kept
    EXPECT_EQ(c->Record().ANSCH_OLD, 0);
}

TEST_F(EntryTest, AbandonedChangeOfValueLeavesTheNextAssetUntouched) {
    MakeYear();
    Asset a = Carried(QStringLiteral("1"), QStringLiteral("Maschine"), D(1, 2, 2021));
    Asset b = a;
    b.inv = QStringLiteral("2");
    AddAssets({a, b});
    auto c = OpenEntry();
    c->EnterJournal(0);
    c->StartChangeValue();
    c->SetFieldValue(EntryField::AcquisitionValue, 1500.0);
    prompt.answers = {true};
    EXPECT_EQ(c->Cancel(), EntryController::CancelResult::Discarded);
    EXPECT_EQ(prompt.questions.last(), QStringLiteral("Änderung Anschaffungswert abbrechen?"));
    c->EnterJournal(1);
    c->StartChangeLife();
    c->SetFieldValue(EntryField::Life, 4.0);
    c->Post();
    const auto row = Row(1);
    ExpectStored(
        row,
        {{"ANSCH_OLD", "0.00"}, {"A_JAHR", "0"}, {"BUCHW_ALT", "600.00"}, {"AFA_FOLGE", "250.00"}});
    EXPECT_EQ(Row(0).value("ANSCH_WERT"), QStringLiteral("1000.00"));
}

TEST_F(EntryTest, CorrectionAndDeleteOnlyForAcquisitionsOfTheYear) {
    MakeYear();
    auto c = OpenEntry();
    Type(*c, QStringLiteral("Bohrer"), 1000, 5, D(15, 3, 2023));
    c->Post();
    Asset carried = Named(QStringLiteral("9"), QStringLiteral("Alt"));
    carried.value = 100;
    AddAssets({carried});
    c = OpenEntry();
    c->EnterJournal(1);
    EXPECT_FALSE(c->Enabled(EntryCommand::Correction));
    EXPECT_FALSE(c->Enabled(EntryCommand::Delete));
    c->SetJournalRow(0);
    ASSERT_TRUE(c->Enabled(EntryCommand::Correction));
    c->StartCorrection();
    EXPECT_EQ(c->ModeCaption(), QStringLiteral("Korrektur Neuzugang"));
    c->SetFieldValue(EntryField::AcquisitionValue, 2000.0);
    c->Post();
    EXPECT_EQ(Row(0).value("AFA_BETRAG"), QStringLiteral("400.00"));
    EXPECT_EQ(Row(0).value("BUCHW_NEU"), QStringLiteral("1600.00"));
    c->SetJournalRow(0);
    prompt.answers = {false, true};
    c->DeleteCurrent();
    EXPECT_EQ(prompt.questions.last(), QStringLiteral("Datensatz [    1]  [Bohrer] löschen?"));
    EXPECT_EQ(Dump(AssetPath()).size(), 2);
    c->DeleteCurrent();
    EXPECT_EQ(Dump(AssetPath()).size(), 1);
    EXPECT_EQ(c->Totals().acquisitionValue, 100);
    EXPECT_NE(c->Record().BEZEICHNUN, QStringLiteral("Bohrer"));  // the panel lets it go
}

TEST_F(EntryTest, DegressiveDisposalSettlesFromTheDegressiveAmountOfTheYear) {
    MakeYear();
    // Bought in 2021 at 10,000 with 30 %: 2023 opens at 4,900 with 1,470 for 2023 and
    // AFA_FOLGE (2024) 1,029.
    Asset a = Named(QStringLiteral("1"), QStringLiteral("Bagger"));
    a.acquired = D(1, 2, 2021);
    a.value = 10000;
    a.life = 10;
    a.rate = 10;
    a.opening = 4900;
    a.amount = 1470;
    a.closing = 3430;
    a.planned = 1029;
    a.art = QStringLiteral("D");
    a.degressiveRate = 30;
    AddAssets({a});
    auto c = OpenEntry();
    c->EnterJournal(0);
    c->StartDisposal();
    c->SetFieldValue(EntryField::DisposalDate, QDate(2023, 9, 15));
    EXPECT_EQ(c->Record().AFA_BETRAG, 1470);  // not the 1,029 of AFA_FOLGE
    EXPECT_EQ(c->Record().REST_ABSCH, 3430);
    c->SetFieldValue(EntryField::DisposalDate, QDate(2023, 3, 15));
    EXPECT_EQ(c->Record().AFA_BETRAG, 735);
    c->Post();
    EXPECT_EQ(Row(0).value("AFA_FOLGE"), QStringLiteral("1029.00"));
    EXPECT_EQ(Row(0).value("REST_ABSCH"), QStringLiteral("4165.00"));
}

TEST_F(EntryTest, DegressiveAcquisitionOfTheYearUndoneGetsItsFirstYearBack) {
    const YearCalendar cal = ComputeYearCalendar(2023, 12, 0, false, D(1, 6, 2026));
    AssetRecord a;
    a.GRUPPEN_ZE = QStringLiteral("1");
    a.MERKER = QStringLiteral("A");
    a.AFA_ART = QStringLiteral("D");
    a.ZUG_DATUM = D(15, 9, 2023);
    a.ABG_DATUM = D(1, 12, 2023);
    a.ANSCH_WERT = 10000;
    a.VORZ_PROZ = 30;
    a.AFA_FOLGE = 2550;
    const AssetRecord back = UndoDisposalOf(a, cal);
    EXPECT_EQ(back.MERKER, QStringLiteral("Z"));
    EXPECT_EQ(back.AFA_BETRAG, 1500);
    EXPECT_EQ(back.BUCHW_NEU, 8500);
    EXPECT_EQ(back.AFA_FOLGE, 2550);
    EXPECT_EQ(DegressiveYearAmount(a, cal), 3000);
}

TEST_F(EntryTest, LowValueAssetAboveTheLimitOfItsYearIsWarnedAbout) {
    struct Case {
        int year;
        double value;
        bool warned;
    };
    for (const Case& t :
         {Case{2019, 400, false}, Case{2019, 400.01, true}, Case{2020, 800, false},
          Case{2022, 800.01, true}, Case{2023, 1000, false}, Case{2023, 1000.01, true}}) {
        AssetRecord a;
        a.GRUPPEN_ZE = QStringLiteral("5");
        a.ZUG_DATUM = D(1, 3, t.year);
        a.ANSCH_WERT = t.value;
        EXPECT_EQ(!LowValueWarning(a, t.year).isEmpty(), t.warned) << t.year << " " << t.value;
        a.GRUPPEN_ZE = QStringLiteral("1");
        EXPECT_TRUE(LowValueWarning(a, t.year).isEmpty());
    }
    MakeYear();
    auto c = OpenEntry();
    c->ChooseKind(QStringLiteral("5"));
    Type(*c, QStringLiteral("Laptop"), 1200, 1, D(3, 3, 2023));
    EXPECT_EQ(
        c->LowValueWarningText(),
        QStringLiteral("GWG über der Grenze: Anschaffungswert 1.200,00 € liegt über 1.000,00 € "
                       "(2023)"));
    EXPECT_TRUE(c->Enabled(EntryCommand::Ok));  // a warning, not a refusal
    c->Post();
    EXPECT_EQ(Row(0).value("ANSCH_WERT"), QStringLiteral("1200.00"));
    ASSERT_EQ(c->Journal().Count(), 1);
    EXPECT_EQ(
        LowValueWarning(c->Journal().At(0), 2023),
        QStringLiteral("GWG über der Grenze: Anschaffungswert 1.200,00 € liegt über 1.000,00 € "
                       "(2023)"));
}

TEST_F(EntryTest, AbandonedEntryBecomesTheDefaultsOfTheNext) {
    MakeYear();
    AddAssets({Named(QStringLiteral("1"), QStringLiteral("Alt"))});
    auto c = OpenEntry();
    c->SetFieldValue(EntryField::Description, QStringLiteral("Halb getippt"));
    c->SetFieldValue(EntryField::AcquisitionValue, 300.0);
    c->EnterJournal(0);
    EXPECT_EQ(c->Mode(), EntryMode::Browse);
    EXPECT_EQ(c->ModeCaption(), QStringLiteral("Ansicht Anlagegüter"));
    EXPECT_EQ(c->StatusSecond(), QStringLiteral("RecNo 1"));
    EXPECT_FALSE(c->Enabled(EntryCommand::Ok));
    c->Back();
    EXPECT_EQ(c->Mode(), EntryMode::NewEntry);
    EXPECT_EQ(c->Record().BEZEICHNUN, QStringLiteral("Halb getippt"));
    EXPECT_EQ(c->Record().ANSCH_WERT, 300);
}

TEST_F(EntryTest, JournalShowsTheColumnsOfTheWindow) {
    MakeYear({{QStringLiteral(" 10"), QStringLiteral("Maschinen"), QStringLiteral("1")}});
    Asset a = Carried(QStringLiteral("13"), QStringLiteral("Presse"), D(1, 2, 2021));
    a.group = QStringLiteral(" 10");
    a.value = 1234.5;
    a.oldValue = 1000;
    Asset gone = a;
    gone.inv = QStringLiteral("14");
    gone.merker = QStringLiteral("A");
    gone.disposed = D(30, 9, 2023);
    gone.residual = 350;
    AddAssets({a, gone});
    auto c = OpenEntry();
    const JournalRows& j = c->Journal();
    ASSERT_EQ(j.Count(), 2);
    EXPECT_EQ(j.Columns().headings.value(0), QStringLiteral("Gruppe\nInvNr"));
    EXPECT_EQ(j.CellText(0, 0), QStringLiteral("10\n13"));
    EXPECT_EQ(j.CellText(0, 3), QStringLiteral("1.234,50\n(1.000,00)"));
    EXPECT_EQ(j.CellText(0, 7), QStringLiteral("200,00\nLinear"));
    EXPECT_EQ(j.CellText(1, 8), QStringLiteral("Restbuchwert\n350,00"));
    EXPECT_EQ(j.CellText(1, 2), QStringLiteral("01.02.2021\n30.09.2023"));
    EXPECT_EQ(j.RecNo(1), 2u);
    EXPECT_EQ(j.RowOf(2), 1);
}

TEST_F(EntryTest, GroupViewShowsTheChosenGroupOrSaysThereIsNone) {
    MakeYear({{QStringLiteral(" 10"), QStringLiteral("Maschinen"), QStringLiteral("1")},
              {QStringLiteral(" 20"), QStringLiteral("Büro"), QStringLiteral("1")}});
    std::vector<Asset> assets;
    for (int i = 1; i <= 3; ++i) {
        Asset a = Named(QString::number(i), QStringLiteral("Maschine %1").arg(i));
        a.group = QStringLiteral(" 10");
        assets.push_back(a);
    }
    AddAssets(assets);
    auto c = OpenEntry();
    c->ChooseGroup(QStringLiteral(" 20"));
    EXPECT_FALSE(c->ShowGroup());
    EXPECT_EQ(prompt.infos, QStringList{QStringLiteral("Keine Daten vorhanden")});
    EXPECT_EQ(c->Mode(), EntryMode::NewEntry);
    EXPECT_EQ(c->Journal().Count(), 3);
    c->ChooseGroup(QStringLiteral(" 10"));
    ASSERT_TRUE(c->ShowGroup());
    EXPECT_EQ(c->Mode(), EntryMode::Browse);
    EXPECT_EQ(c->ModeCaption(), QStringLiteral("Ansicht Gruppe [10]"));
    EXPECT_EQ(c->StatusSecond(), QStringLiteral("3 Datensätze"));
    EXPECT_FALSE(c->Enabled(EntryCommand::GroupView));
    c->Back();
    EXPECT_FALSE(c->GroupViewActive());
    EXPECT_EQ(c->Mode(), EntryMode::NewEntry);
}

TEST_F(EntryTest, AMissingTableKeepsTheWindowFromOpening) {
    MakeYear();
    EntryContext context = Context();
    context.assetTablePath = ClientDir() + QStringLiteral("F900Y22U.DBF");
    EntryController c(context, prompt);
    EXPECT_ANY_THROW(c.Open());
    EXPECT_FALSE(c.JournalVisible());
}

}  // namespace
