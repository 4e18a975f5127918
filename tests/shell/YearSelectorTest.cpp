#include <QSignalSpy>
#include <QTest>

#include "ShellTestSupport.h"
#include "shell/YearList.h"
#include "shell/ui/TFrYEAR.h"
#include "shell/ui/TFrYEAR9.h"
#include "store/ClientYear.h"
#include "store/SqlTemplate.h"
#include "store/TableNames.h"
#include "store/UserError.h"
#include "xbase/sql/Connection.h"

using namespace tavo;
using shelltest::WriteAll;

namespace {

const int kYear = QDate::currentDate().year();

class YearSelectorTest : public shelltest::ShellEnv {
protected:
    void SetUp() override {
        ShellEnv::SetUp();
        clientDir = MakeDir(QStringLiteral("AFA/005"));
    }
    void MakeYear(int year) {
        ASSERT_TRUE(CreateYearTables(clientDir, QStringLiteral("005"), year));
    }
    void Prepare(YearList& list) {
        list.SetArt(QLatin1Char('F'));
        list.SetFNr(QStringLiteral("005"));
        list.SetClientDirectory(clientDir);
    }
    QString clientDir;
};

QString Entry(int year) {
    return QStringLiteral(" %1  %2").arg(year).arg(CurrencyOfYear(year));
}

TEST_F(YearSelectorTest, YearsOfTheClientNewestFirst) {
    MakeYear(kYear);
    MakeYear(kYear + 1);
    YearList list;
    Prepare(list);
    list.Fill();
    EXPECT_EQ(list.Entries(), QStringList({Entry(kYear + 1), Entry(kYear)}));
    EXPECT_EQ(list.MinYear(), kYear);
    EXPECT_EQ(list.MaxYear(), kYear + 1);
    EXPECT_FALSE(list.IsSingleYear());
    EXPECT_TRUE(list.Enabled());
    EXPECT_EQ(list.RangeLabel(), QStringLiteral("%1 - %2").arg(kYear).arg(kYear + 1));
    EXPECT_EQ(list.RangeHint(), QStringLiteral(" von %1 bis %2 ").arg(kYear).arg(kYear + 1));
    // DefYear 0 on an empty list: the current system year.
    EXPECT_EQ(list.Year(), kYear);
    EXPECT_EQ(list.DefYear(), kYear);
    EXPECT_EQ(list.YearStr(), QString::number(kYear));
    EXPECT_EQ(list.YearCurrency(), QStringLiteral("EUR"));
}

TEST_F(YearSelectorTest, OnlyCompleteYearsUpToTheNextYearAreListed) {
    MakeYear(2001);
    MakeYear(kYear);
    // Two years ahead: no valid table name, but files of that form may lie around.
    const QString ahead = QStringLiteral("F005Y%1").arg((kYear + 2) % 100, 2, 10, QLatin1Char('0'));
    WriteAll(clientDir + ahead + QStringLiteral("P.DBF"), "x");
    WriteAll(clientDir + ahead + QStringLiteral("U.DBF"), "x");
    // A year with its group table only.
    WriteAll(clientDir + GroupTableName(QStringLiteral("005"), 2010), "x");
    // Names in small letters are found.
    WriteAll(clientDir + GroupTableName(QStringLiteral("005"), 1999).toLower(), "x");
    WriteAll(clientDir + AssetTableName(QStringLiteral("005"), 1999).toLower(), "x");

    YearList list;
    Prepare(list);
    list.SetDefYear(2001);
    list.Fill();
    EXPECT_EQ(list.Entries(), QStringList({Entry(kYear), Entry(2001), Entry(1999)}));
    EXPECT_EQ(list.Entries()[1], QStringLiteral(" 2001  ATS"));
    EXPECT_EQ(list.Year(), 2001);
    EXPECT_EQ(list.YearCurrency(), QStringLiteral("ATS"));
    EXPECT_EQ(list.MinYear(), 1999);

    // DefYear stays: a refill keeps 2001 selected; a year not listed selects the newest.
    list.Fill();
    EXPECT_EQ(list.Year(), 2001);
    list.SetDefYear(-1);
    list.Fill();
    EXPECT_EQ(list.Year(), kYear);
}

TEST_F(YearSelectorTest, ClientWithoutTablesGetsTheCurrentYear) {
    YearList list;
    Prepare(list);
    list.Fill();
    EXPECT_EQ(list.Entries(), QStringList({Entry(kYear)}));
    EXPECT_TRUE(QFileInfo::exists(clientDir + GroupTableName(QStringLiteral("005"), kYear)));
    EXPECT_TRUE(QFileInfo::exists(clientDir + AssetTableName(QStringLiteral("005"), kYear)));
    // A single year: the list cannot be opened and shows no currency.
    EXPECT_TRUE(list.IsSingleYear());
    EXPECT_FALSE(list.Enabled());
    EXPECT_EQ(list.RangeLabel(), QStringLiteral("nur %1").arg(kYear));
    EXPECT_EQ(list.RangeHint(), QStringLiteral("nur %1").arg(kYear));
    EXPECT_EQ(list.YearCurrency(), QString());
    EXPECT_EQ(list.AssetCount(), 0);
    EXPECT_EQ(list.GroupCount(), 0);
}

TEST_F(YearSelectorTest, FailedCreationStopsTheFill) {
    // The client directory cannot exist: a file stands where its parent should be.
    WriteAll(Tmp() + QStringLiteral("blockiert"), "x");
    YearList list;
    Prepare(list);
    list.SetClientDirectory(Tmp() + QStringLiteral("blockiert/005/"));
    try {
        list.Fill();
        ADD_FAILURE() << "the fill went on without tables";
    } catch (const UserError& e) {
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("Die Tabellen des Jahres %1 konnten nicht angelegt werden").arg(kYear)))
            << e.Message().toStdString();
    }
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Year(), 0);

    // An invalid client number stops with the naming error.
    YearList bad;
    Prepare(bad);
    bad.SetFNr(QStringLiteral("0"));
    EXPECT_THROW(bad.Fill(), UserError);
}

TEST_F(YearSelectorTest, TableNamesOfTheSelectedYear) {
    MakeYear(2025);
    MakeYear(kYear + 1);
    YearList list;
    Prepare(list);
    list.SetCurrencyDisplay(false);
    list.SetDefYear(2025);
    list.Fill();
    EXPECT_EQ(list.Entries().last(), QStringLiteral(" 2025"));
    EXPECT_EQ(list.YearCurrency(), QString());  // no currency display
    EXPECT_EQ(list.GroupTableName(), QStringLiteral("F005Y25P.DBF"));
    EXPECT_EQ(list.AssetTableName(), QStringLiteral("F005Y25U.DBF"));
    EXPECT_EQ(list.NextGroupTableName(), QStringLiteral("F005Y26P.DBF"));
    EXPECT_EQ(list.NextAssetTableName(), QStringLiteral("F005Y26U.DBF"));
    EXPECT_EQ(list.YearTableName(QLatin1Char('?')), QStringLiteral("F005Y25?.DBF"));
    EXPECT_EQ(list.AssetTablePath(), clientDir + QStringLiteral("F005Y25U.DBF"));
    EXPECT_EQ(list.GroupTablePath(), clientDir + QStringLiteral("F005Y25P.DBF"));

    xbase::sql::Connection connection(clientDir.toStdString());
    connection.Execute(SqlFormat("INSERT INTO \"%s\" (invent_nr, bezeichnun) VALUES ('%s', '%s')",
                                 {"F005Y25U.DBF", "00001", "Drucker"})
                           .toStdString());
    EXPECT_EQ(list.AssetCount(), 1);

    // The year after the next one has no name.
    list.SetDefYear(kYear + 1);
    list.Fill();
    EXPECT_THROW(list.NextAssetTableName(), UserError);
}

TEST(SelectorDatesTest, BusinessYearCalendar) {
    const QDate today(2030, 1, 1);
    const auto D = [](int y, int m, int d) { return QDate(y, m, d); };
    const struct {
        YearFrameKind kind;
        int year, bilMon, changeYear;
        QDate start, closing, end;
    } cases[] = {
        // Closing month 6, moved there in 2020.
        {YearFrameKind::Main, 2020, 6, 2020, D(2020, 1, 1), D(2020, 6, 30), D(2020, 6, 30)},
        {YearFrameKind::Main, 2021, 6, 2020, D(2020, 7, 1), D(2021, 6, 30), D(2021, 6, 30)},
        {YearFrameKind::Main, 2019, 6, 2020, D(2019, 1, 1), D(2019, 6, 30), D(2019, 12, 31)},
        {YearFrameKind::Dialog, 2020, 6, 2020, D(2019, 7, 1), D(2020, 6, 30), D(2020, 6, 30)},
        {YearFrameKind::Dialog, 2019, 6, 2020, D(2018, 7, 1), D(2019, 6, 30), D(2019, 12, 31)},
        // Calendar years; a closing month that is not a month counts as 12.
        {YearFrameKind::Main, 2024, 12, 0, D(2024, 1, 1), D(2024, 12, 31), D(2024, 12, 31)},
        {YearFrameKind::Main, 2024, 0, 0, D(2024, 1, 1), D(2024, 12, 31), D(2024, 12, 31)},
        {YearFrameKind::Dialog, 2024, 2, 0, D(2023, 3, 1), D(2024, 2, 29), D(2024, 2, 29)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << " M " << c.bilMon << " C " << c.changeYear
                                        << (c.kind == YearFrameKind::Main ? " main" : " dialog"));
        const SelectorDates d = ComputeSelectorDates(c.kind, c.year, c.bilMon, c.changeYear, today);
        EXPECT_EQ(d.yearStart, c.start);
        EXPECT_EQ(d.closingDate, c.closing);
        EXPECT_EQ(d.yearEnd, c.end);
        EXPECT_EQ(d.entryLimit, c.kind == YearFrameKind::Main ? c.end : c.closing);
    }
    // The entry limit does not lie after today.
    const QDate mid(2021, 3, 15);
    EXPECT_EQ(ComputeSelectorDates(YearFrameKind::Main, 2021, 6, 2020, mid).entryLimit, mid);
    EXPECT_EQ(ComputeSelectorDates(YearFrameKind::Dialog, 2019, 6, 2020, D(2019, 9, 1)).entryLimit,
              D(2019, 6, 30));
}

TEST_F(YearSelectorTest, MainFrameShowsTheRangeAndFollowsTheUser) {
    MakeYear(kYear - 1);
    MakeYear(kYear);
    TFrYEAR frame;
    frame.SetArt(QLatin1Char('F'));
    frame.SetFNr(QStringLiteral("005"));
    frame.SetClientDirectory(clientDir);
    frame.SetBilMon(6);
    frame.SetChangeYear(0);
    frame.SetToday(QDate(kYear + 5, 1, 1));
    frame.show();
    QSignalSpy changed(&frame, &YearFrame::changed);
    frame.Fill();

    EXPECT_EQ(changed.count(), 0);  // the fill itself is no change
    EXPECT_EQ(frame.CbYears()->count(), 2);
    EXPECT_EQ(frame.CbYears()->currentText(), Entry(kYear));
    EXPECT_TRUE(frame.CbYears()->isEnabled());
    EXPECT_EQ(frame.LbYears()->text(), QStringLiteral("%1 - %2").arg(kYear - 1).arg(kYear));
    EXPECT_EQ(frame.CbYears()->toolTip(),
              QStringLiteral(" von %1 bis %2 ").arg(kYear - 1).arg(kYear));
    EXPECT_EQ(frame.CbYears()->width(), 104);
    EXPECT_EQ(frame.width(), 195);
    EXPECT_EQ(frame.YearStartText(), QStringLiteral("01.07.%1").arg(kYear - 1));
    EXPECT_EQ(frame.EntryLimitText(), QStringLiteral("30.06.%1").arg(kYear));
    const YearCalendar calendar = frame.Calendar(true);
    EXPECT_EQ(calendar.yearStart, (xbase::Date{kYear, 1, 1}));  // FM3: from 1 January
    EXPECT_EQ(calendar.yearEnd, (xbase::Date{kYear, 6, 30}));

    frame.CbYears()->setFocus();
    QTest::keyClick(frame.CbYears(), Qt::Key_Down);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(frame.Year(), kYear - 1);
    EXPECT_EQ(frame.AssetTableName(), AssetTableName(QStringLiteral("005"), kYear - 1));
}

TEST_F(YearSelectorTest, DialogFrameWithASingleYear) {
    MakeYear(kYear);
    TFrYEAR9 frame;
    frame.SetArt(QLatin1Char('F'));
    frame.SetFNr(QStringLiteral("005"));
    frame.SetClientDirectory(clientDir);
    frame.SetCurrencyDisplay(false);
    frame.Fill();
    EXPECT_EQ(frame.CbYears()->currentText(), QStringLiteral(" %1").arg(kYear));
    EXPECT_FALSE(frame.CbYears()->isEnabled());
    EXPECT_EQ(frame.CbYears()->toolTip(), QStringLiteral("nur %1").arg(kYear));
    EXPECT_EQ(frame.CbYears()->maxVisibleItems(), 99);
    EXPECT_EQ(frame.CbYears()->width(), 64);
    EXPECT_EQ(frame.width(), 116);
    EXPECT_EQ(frame.GroupCount(), 0);
}

}  // namespace
