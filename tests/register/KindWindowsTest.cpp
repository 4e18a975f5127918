// The degressive acquisitions and the assets taken over: the same controller with the rules of
// their window kind.
#include <gtest/gtest.h>

#include "RegisterFixture.h"
#include "register/EntryController.h"
#include "shell/MainCommands.h"
#include "store/UserError.h"

using namespace tavo;
using namespace regtest;

namespace {

class KindTest : public ControllerEnv {
protected:
    // The kind comes first because it decides which fields can be edited and may set the life
    // itself. An empty result from LeaveAcquisitionDate means that the date was accepted.
    static void Fill(EntryController& c, const QString& kind, double value, double life,
                     const xbase::Date& date) {
        c.ChooseKind(kind);
        c.SetFieldValue(EntryField::Description, QStringLiteral("Gut"));
        EXPECT_EQ(c.LeaveAcquisitionDate(date), QString());
        c.SetFieldValue(EntryField::AcquisitionValue, value);
        // Kind "7" in the degressive window locks the life at 40, so the life passed in is skipped
        // there.
        if (c.Field(EntryField::Life).editable) c.SetFieldValue(EntryField::Life, life);
    }

    // In the degressive cases the three amounts depend on each other: closing is the value less
    // the current amount, and planned is the rate applied to closing.
    static void ExpectAmounts(const AssetRecord& r, double current, double closing,
                              double planned) {
        EXPECT_DOUBLE_EQ(r.AFA_BETRAG, current);
        EXPECT_DOUBLE_EQ(r.BUCHW_NEU, closing);
        EXPECT_DOUBLE_EQ(r.AFA_FOLGE, planned);
    }
};

// ---- degressive acquisitions ------------------------------------------------------------------

TEST_F(KindTest, DegressiveAmountsOfTheFirstYear) {
    struct Case {
        int year;
        const char* kind;
        double rate;
        xbase::Date acquired;
        double current, closing, planned;
    };
    // First case: 30% of 10000 is 3000, leaving 7000, and 30% of that is 2100. In the second the
    // September date halves the first year to 1500, leaving 8500 and planning 2550. In the third
    // 7.5% gives the full 750 despite September, leaving 9250 and planning 693.75.
    const Case cases[] = {
        {2021, "1", 30, D(15, 3, 2021), 3000, 7000, 2100},
        {2020, "1", 30, D(15, 9, 2020), 1500, 8500, 2550},
        {2020, "7", 7.5, D(15, 9, 2020), 750, 9250, 693.75},  // buildings are not halved
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.year);
        // The fixture's year has to be set before MakeYear, and the tables have to exist before
        // OpenEntry, so each case gets its own year and controller.
        year = t.year;
        MakeYear();
        auto c = OpenEntry(EntryWindow::Degressive);
        Fill(*c, QString::fromUtf8(t.kind), 10000, 10, t.acquired);
        // Fill has already supplied kind and life, and the rate cannot be edited without both.
        EXPECT_TRUE(c->Field(EntryField::DegressiveRate).editable);
        c->SetFieldValue(EntryField::DegressiveRate, t.rate);
        ExpectAmounts(c->Record(), t.current, t.closing, t.planned);
        EXPECT_TRUE(c->Enabled(EntryCommand::Ok));
        c->Post();
        // The record just posted is read back as the last one in the table.
        const auto row = Dump(AssetPath()).last();
        ExpectStored(row, {{"AFA_ART", "D"}, {"MERKER", "Z"}, {"CURRENCY", "EUR"}, {"FBIG", "F"}});
        EXPECT_EQ(row.value("VORZ_PROZ").toDouble(), t.rate);
        EXPECT_EQ(row.value("AFA_BETRAG").toDouble(), t.current);
        EXPECT_EQ(row.value("AFA_FOLGE").toDouble(), t.planned);
    }
}

TEST_F(KindTest, DegressiveRateIsLimitedByKindAndNeedsALife) {
    year = 2021;
    MakeYear();
    auto c = OpenEntry(EntryWindow::Degressive);
    EXPECT_EQ(c->Kinds().size(), 7);
    c->ChooseKind(QStringLiteral("1"));
    EXPECT_FALSE(c->Field(EntryField::DegressiveRate).editable);  // no life yet
    c->SetFieldValue(EntryField::Life, 10.0);
    // 100 divided by 10 years gives 10 percent.
    EXPECT_EQ(c->Record().AFA_PROZ, 10);  // the linear rate follows the typed life
    FieldState rate = c->Field(EntryField::DegressiveRate);
    EXPECT_TRUE(rate.editable);
    EXPECT_EQ(rate.maximum, 30);
    EXPECT_EQ(rate.label, QStringLiteral("degressive Abschr. max. 30%"));
    // The limit itself is allowed, and the first tenth above it is refused with an exception
    // instead of being cut down to 30.
    EXPECT_THROW(c->SetFieldValue(EntryField::DegressiveRate, 30.1), UserError);
    c->ChooseKind(QStringLiteral("7"));
    // Field returns a snapshot, so it has to be fetched again after the kind has changed; the old
    // copy would still say 30.
    rate = c->Field(EntryField::DegressiveRate);
    EXPECT_EQ(rate.maximum, 7.5);
    EXPECT_EQ(rate.label, QStringLiteral("degressive Abschr. max. 7,5% (4,5%)"));
    // The building values apply to the kind just chosen: life 40, rate 2.5, both locked.
    EXPECT_EQ(c->Record().NUTZDAUER, 40);
    EXPECT_EQ(c->Record().AFA_PROZ, 2.5);
    EXPECT_FALSE(c->Field(EntryField::Life).editable);
    // The limit follows the kind: 7.6 would have passed under kind "1" with its 30.
    EXPECT_THROW(c->SetFieldValue(EntryField::DegressiveRate, 7.6), UserError);
    c->SetFieldValue(EntryField::DegressiveRate, 7.5);
    EXPECT_EQ(c->Record().VORZ_PROZ, 7.5);
    EXPECT_EQ(c->KindPanelText(), QStringLiteral("degressive Abschreibung"));
    // Kind "2" takes no degressive rate: OK stays disabled.
    c->ChooseKind(QStringLiteral("2"));
    // Description, value and life are filled in so that the missing rate is what keeps OK
    // disabled, not an empty field.
    c->SetFieldValue(EntryField::Description, QStringLiteral("Gut"));
    c->SetFieldValue(EntryField::AcquisitionValue, 10000.0);
    c->SetFieldValue(EntryField::Life, 5.0);
    EXPECT_FALSE(c->Field(EntryField::DegressiveRate).editable);
    EXPECT_TRUE(c->Field(EntryField::DegressiveRate).label.isEmpty());
    EXPECT_EQ(c->KindPanelText(), QStringLiteral("Keine degressive AfA möglich"));
    EXPECT_FALSE(c->Enabled(EntryCommand::Ok));
}

TEST_F(KindTest, DegressiveAmountsFollowValueAndDateChangedAfterTheRate) {
    year = 2021;
    MakeYear();
    auto c = OpenEntry(EntryWindow::Degressive);
    Fill(*c, QStringLiteral("1"), 10000, 10, D(15, 3, 2021));
    c->SetFieldValue(EntryField::DegressiveRate, 30.0);
    ExpectAmounts(c->Record(), 3000, 7000, 2100);
    // Only the date changes, from the first to the second half of the year. The 3000 is halved to
    // 1500, closing rises to 8500, and 30% of that plans 2550.
    c->LeaveAcquisitionDate(D(15, 9, 2021));
    ExpectAmounts(c->Record(), 1500, 8500, 2550);
    // The date stays in September: 30% of 20000 is 6000, halved to 3000, so 17000 remains and 5100
    // is planned.
    c->SetFieldValue(EntryField::AcquisitionValue, 20000.0);
    ExpectAmounts(c->Record(), 3000, 17000, 5100);
    // The posted record must hold the recomputed amounts, not those from the moment the rate was
    // typed.
    c->Post();
    const auto row = Dump(AssetPath()).last();
    EXPECT_EQ(row.value("AFA_BETRAG"), QStringLiteral("3000.00"));
    EXPECT_EQ(row.value("BUCHW_NEU"), QStringLiteral("17000.00"));
}

TEST_F(KindTest, DegressiveDepreciationStartsAfterJuneTwentyTwenty) {
    year = 2020;
    MakeYear();
    auto c = OpenEntry(EntryWindow::Degressive);
    // The last day that is still refused; the next check takes the day after it.
    const QString message = c->LeaveAcquisitionDate(D(30, 6, 2020));
    EXPECT_EQ(message, QStringLiteral("Ungültiges Datum\r\n\r\nDegressive AfA ist erst für "
                                      "Anschaffungen nach dem 30.06.2020 möglich"));
    // A refused date is replaced by the last day of the year, so the record keeps a valid one.
    EXPECT_EQ(c->Record().ZUG_DATUM, D(31, 12, 2020));
    EXPECT_EQ(c->LeaveAcquisitionDate(D(1, 7, 2020)), QString());
    // The linear window of the same year takes the date.
    auto linear = OpenEntry(EntryWindow::Linear);
    // Shows that the limit belongs to the window kind and not to the year or its tables.
    EXPECT_EQ(linear->LeaveAcquisitionDate(D(30, 6, 2020)), QString());
}

TEST_F(KindTest, DegressiveJournalOffersCorrectionAndDeleteForItsOwnRecordsOnly) {
    year = 2021;
    MakeYear();
    Asset linear = Named(QStringLiteral("1"), QStringLiteral("Linear"));
    linear.merker = QStringLiteral("Z");
    linear.value = 100;
    Asset degressive = Named(QStringLiteral("2"), QStringLiteral("Degressiv"));
    degressive.merker = QStringLiteral("Z");
    // This mark makes the record degressive; the first asset has the same "Z" but goes without it.
    // The amounts agree with each other: 30% of 10000 is 3000, which leaves 7000.
    degressive.art = QStringLiteral("D");
    degressive.value = 10000;
    degressive.amount = 3000;
    degressive.closing = 7000;
    degressive.degressiveRate = 30;
    degressive.acquired = D(15, 3, 2021);
    degressive.life = 10;
    AddAssets({linear, degressive});
    auto c = OpenEntry(EntryWindow::Degressive);
    // Row 0 is the linear asset. The degressive window lists it but offers no correction for it.
    c->EnterJournal(0);
    EXPECT_FALSE(c->Enabled(EntryCommand::Correction));
    // Disposal is hidden in this window altogether, while Correction is merely disabled for the
    // wrong row.
    EXPECT_FALSE(c->Visible(EntryCommand::Disposal));
    c->SetJournalRow(1);
    EXPECT_TRUE(c->Enabled(EntryCommand::Correction));
    EXPECT_TRUE(c->Enabled(EntryCommand::Delete));
    const JournalRows& j = c->Journal();
    // These cells hold two lines in one string, the amount and below it a word for its origin.
    EXPECT_EQ(j.CellText(1, 7), QStringLiteral("3.000,00\ndegressiv"));
    EXPECT_EQ(j.CellText(1, 6), QStringLiteral("0,00\nZugang"));
    EXPECT_EQ(j.CellText(1, 5), QStringLiteral("30,0"));
    c->StartCorrection();
    c->SetFieldValue(EntryField::AcquisitionValue, 12000.0);
    // Rate and date come from the stored record: 30% of 12000 is 3600 with no halving for March,
    // 8400 remains, and 30% of that is 2520.
    ExpectAmounts(c->Record(), 3600, 8400, 2520);
    c->Post();
    const auto row = Dump(AssetPath()).last();
    EXPECT_EQ(row.value("AFA_BETRAG"), QStringLiteral("3600.00"));
    EXPECT_EQ(row.value("CURRENCY"), QStringLiteral("EUR"));
}

// ---- assets taken over --------------------------------------------------------------------------

TEST_F(KindTest, TakeOverDateEndsTheDayBeforeTheYear) {
    year = 2016;
    MakeYear();
    auto c = OpenEntry(EntryWindow::TakenOver);
    EXPECT_EQ(c->WindowCaption(), QStringLiteral("Anlagegüter Altübernahme bis 31.12.2015 (EUR)"));
    EXPECT_EQ(c->ModeCaption(), QStringLiteral("Altübernahmen"));
    // The date starts on the latest day this window accepts, the one before the year begins.
    EXPECT_EQ(c->Record().ZUG_DATUM, D(31, 12, 2015));
    // The first day of the year is already too late. The refusal leaves the earlier date in place.
    EXPECT_EQ(c->LeaveAcquisitionDate(D(1, 1, 2016)), QStringLiteral("Ungültiges Datem"));
    EXPECT_EQ(c->Record().ZUG_DATUM, D(31, 12, 2015));
    EXPECT_EQ(c->Field(EntryField::OldBookValue).label, QStringLiteral("Buchw. 31.12.15"));
    EXPECT_EQ(c->DateHint(), QStringLiteral(" Datum kleiner gleich 31.12.2015 \r\n (Eingabe "
                                            "erforderlich) \r\n mit + und - weiterzählen "));
}

TEST_F(KindTest, TakenOverHistoryOpeningValueAndPosting) {
    year = 2016;
    MakeYear();
    auto c = OpenEntry(EntryWindow::TakenOver);
    Fill(*c, QStringLiteral("1"), 1000, 5, D(15, 3, 2014));
    // March to December 2014 counts as two half-years and 2015 as two more. With 1000 over 5 years
    // each is worth 100, so 400 is written off and 600 is the opening value for 2016.
    EXPECT_EQ(c->HalfYears(), 4);
    EXPECT_EQ(c->StatusSecond(), QStringLiteral("4"));
    EXPECT_EQ(c->Record().BUCHW_ALT, 600);
    EXPECT_EQ(c->Record().AFA_KUM, 400);
    EXPECT_EQ(c->Record().AFA_FOLGE, 200);
    // Posting takes the year's own 200 off the opening 600, so 400 is stored as closing value.
    c->Post();
    auto row = Dump(AssetPath()).last();
    // REST_ND: left empty for take-overs
    ExpectStored(
        row,
        {{"MERKER", "U"}, {"AFA_BETRAG", "200.00"}, {"BUCHW_NEU", "400.00"}, {"REST_ND", "0.00"}});

    // The opening value typed by the user; a negative one becomes 0.
    Fill(*c, QStringLiteral("1"), 1000, 5, D(15, 3, 2014));
    c->SetFieldValue(EntryField::OldBookValue, 650.0);
    // The accumulated depreciation is the value less the opening value: 1000 - 650 = 350. With the
    // opening value at 0 it becomes the full 1000.
    EXPECT_EQ(c->Record().AFA_KUM, 350);
    c->SetFieldValue(EntryField::OldBookValue, -10.0);
    EXPECT_EQ(c->Record().BUCHW_ALT, 0);
    EXPECT_EQ(c->Record().AFA_KUM, 1000);

    // Kind "5": written off before the year.
    c->ChooseKind(QStringLiteral("5"));
    EXPECT_EQ(c->Record().BUCHW_ALT, 0);
    EXPECT_EQ(c->Record().AFA_KUM, 1000);
    EXPECT_EQ(c->Record().AFA_BETRAG, 0);
    // The opening value is fixed at 0 for this kind, so typing another one is locked.
    EXPECT_FALSE(c->Field(EntryField::OldBookValue).editable);
    c->Post();
    row = Dump(AssetPath()).last();
    EXPECT_EQ(row.value("AFA_BETRAG"), QStringLiteral("0.00"));
    EXPECT_EQ(row.value("BUCHW_NEU"), QStringLiteral("0.00"));
}

TEST_F(KindTest, EuroConversionOfATakeOverIn2002) {
    year = 2002;
    MakeYear();
    auto c = OpenEntry(EntryWindow::TakenOver);
    EXPECT_TRUE(c->Visible(EntryCommand::EuroConvert));
    // Visible because of the year, but disabled as long as there is no value to convert.
    EXPECT_FALSE(c->Enabled(EntryCommand::EuroConvert));
    // Chosen to come out even: 137603 divided by 13.7603 is 10000.
    c->SetFieldValue(EntryField::AcquisitionValue, 137603.0);
    ASSERT_TRUE(c->Enabled(EntryCommand::EuroConvert));
    c->ConvertToEuro();
    EXPECT_EQ(c->Record().ANSCH_WERT, 10000);
    EXPECT_FALSE(c->Enabled(EntryCommand::EuroConvert));  // until the value changes again
    c->SetFieldValue(EntryField::AcquisitionValue, 500.0);
    EXPECT_TRUE(c->Enabled(EntryCommand::EuroConvert));

    // One year later the command is hidden, not just disabled.
    year = 2003;
    MakeYear();
    auto later = OpenEntry(EntryWindow::TakenOver);
    EXPECT_FALSE(later->Visible(EntryCommand::EuroConvert));
}

TEST_F(KindTest, TakeOverWindowChangesOnlyRowsTakenOver) {
    year = 2016;
    MakeYear();
    Asset takenOver = Named(QStringLiteral("1"), QStringLiteral("Alt"));
    takenOver.merker = QStringLiteral("U");
    takenOver.value = 1000;
    Asset disposed = Named(QStringLiteral("2"), QStringLiteral("Weg"));
    disposed.merker = QStringLiteral("A");
    disposed.disposed = D(1, 3, 2016);
    Asset acquired = Named(QStringLiteral("3"), QStringLiteral("Neu"));
    acquired.merker = QStringLiteral("Z");
    // The journal lists them in this order, so rows 0, 1 and 2 are the take-over "U", the disposal
    // "A" and the acquisition "Z".
    AddAssets({takenOver, disposed, acquired});
    auto c = OpenEntry(EntryWindow::TakenOver);
    c->EnterJournal(0);
    EXPECT_EQ(c->ModeCaption(), QStringLiteral("Ansicht Anlagegüter"));
    EXPECT_TRUE(c->Enabled(EntryCommand::Correction));
    EXPECT_TRUE(c->Enabled(EntryCommand::Delete));
    // Both foreign rows are checked, since a disposal and an acquisition carry different marks and
    // either could slip through.
    for (int row : {1, 2}) {
        c->SetJournalRow(row);
        EXPECT_FALSE(c->Enabled(EntryCommand::Correction)) << row;
        EXPECT_FALSE(c->Enabled(EntryCommand::Delete)) << row;
    }
    c->SetJournalRow(0);
    c->StartCorrection();
    EXPECT_EQ(c->ModeCaption(), QStringLiteral("Korrektur Altübernahme"));
    // Cancel discards without a question; closing during a correction asks.
    EXPECT_EQ(c->Cancel(), EntryController::CancelResult::Discarded);
    EXPECT_TRUE(prompt.questions.isEmpty());
    // Enters the journal again because the cancelled correction is over and MayClose needs an open
    // one to ask about.
    c->EnterJournal(0);
    c->StartCorrection();
    EXPECT_FALSE(c->MayClose());
    EXPECT_EQ(prompt.questions.last(), QStringLiteral("Buchungskorrektur abbrechen?"));
}

TEST_F(KindTest, MainWindowRefusesTakeOversOutsideTheOnlyYear) {
    struct Case {
        int year, minYear, maxYear;
        bool acquisitions;
        const char* error;
    };
    // The first case is the allowed one, with an empty message: a single year without
    // acquisitions. The others each change one thing: an earlier year 2015, a later year 2017, or
    // acquisitions already present.
    const Case cases[] = {
        {2016, 2016, 2016, false, ""},
        {2016, 2015, 2016, false, "KEINE ALTÜBERNAHME MÖGLICH\r\n\r\nBereits Vorjahre vorhanden"},
        {2016, 2016, 2017, false, "KEINE ALTÜBERNAHME MÖGLICH\r\n\r\nBereits Folgejahre vorhanden"},
        {2016, 2016, 2016, true, "KEINE ALTÜBERNAHME MÖGLICH\r\n\r\nBereits Neuzugänge vorhanden"},
    };
    for (const Case& t : cases) {
        MainSelection s;
        s.year = t.year;
        s.minYear = t.minYear;
        s.maxYear = t.maxYear;
        s.hasAcquisitions = t.acquisitions;
        // The rule is worked out from the selection alone, so no main window has to be opened.
        EXPECT_EQ(TakeOverYearsError(s), QString::fromUtf8(t.error));
    }
}

}  // namespace
