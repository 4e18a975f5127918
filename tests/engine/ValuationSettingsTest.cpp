#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "engine/ValuationSettings.h"
#include "store/UserError.h"

namespace {

using tavo::AssetRecord;
using tavo::ValuationSettings;
using tavo::YearCalendar;
using xbase::Date;

Date D(int y, int m, int d) {
    return Date{y, m, d};
}

YearCalendar ReportYear(int year) {
    return tavo::ComputeYearCalendar(year, 12, 0, false, D(2030, 1, 1));
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

TEST(ValuationSettingsTest, DefaultsAndKindTexts) {
    const ValuationSettings settings;
    const double defaults[] = {0, 15, 95, 80, 60, 40, 20, 0, 0};
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(settings.ValuationPercent(i), defaults[i]) << i;
    EXPECT_EQ(settings.ValuationPercent(-1), 0.0);

    EXPECT_EQ(settings.KindText("1"), "Normale AfA und Teilwert (min. 15%)");
    EXPECT_EQ(settings.KindText("2"), "Normale AfA und Teilwert = 0");
    EXPECT_EQ(settings.KindText("3"), "AfA und Teilwert = 0");
    EXPECT_EQ(settings.KindText("4"), "Wertpapiere AfA = 0 / Teilwert = 95%");
    EXPECT_EQ(settings.KindText("5"), "AfA = 100% / Teilwert 80-60-40-20%");
    EXPECT_EQ(settings.KindText("6"), "Normale AfA aber Buchw.bleibt gleich");
    EXPECT_EQ(settings.KindText(7), "AfA Gebäude 7,5% - 5% - 2,5%");
    EXPECT_EQ(settings.KindText("8"), "");
    EXPECT_EQ(settings.KindText(""), "");
    EXPECT_EQ(settings.KindLine("1"), "1 Normale AfA und Teilwert (min. 15%)");
    EXPECT_EQ(settings.KindLine(4), "4 Wertpapiere AfA = 0 / Teilwert = 95%");
    EXPECT_EQ(settings.KindLine("0"), "");
}

class ValuationFileTest : public ::testing::Test {
protected:
    QString IniPath() const { return m_dir.filePath("Tavo.INI"); }
    QTemporaryDir m_dir;
};

TEST_F(ValuationFileTest, LoadAcceptsCommaOrPointAndKeepsOldValueForNonNumbers) {
    WriteBytes(IniPath(),
               "[afa]\r\nbew_code1=10\r\nBEW_CODE2=92,5\r\nBEW_CODE3=abc\r\nBEW_CODE4=55.5\r\n"
               "BEW_CODE5=\r\nBEW_CODE7=3\r\n[EAR]\r\nBEW_CODE6=1\r\n");
    ValuationSettings settings(IniPath());
    settings.LoadValuationPercents();
    EXPECT_EQ(settings.ValuationPercent(1), 10.0);
    EXPECT_EQ(settings.ValuationPercent(2), 92.5);
    EXPECT_EQ(settings.ValuationPercent(3), 80.0);  // not a number
    EXPECT_EQ(settings.ValuationPercent(4), 55.5);
    EXPECT_EQ(settings.ValuationPercent(5), 40.0);  // empty
    EXPECT_EQ(settings.ValuationPercent(6), 20.0);  // other section only
    EXPECT_EQ(settings.ValuationPercent(7), 3.0);
    EXPECT_EQ(settings.KindText("4"), "Wertpapiere AfA = 0 / Teilwert = 93%");
    EXPECT_EQ(settings.KindText("5"), "AfA = 100% / Teilwert 80-55-40-20%");
}

TEST_F(ValuationFileTest, MissingFileOrNoPathKeepsTheDefaults) {
    ValuationSettings settings(IniPath());
    settings.LoadValuationPercents();
    EXPECT_EQ(settings.ValuationPercent(1), 15.0);
    EXPECT_FALSE(QFile::exists(IniPath()));

    ValuationSettings noRoot;
    noRoot.LoadValuationPercents();
    EXPECT_EQ(noRoot.ValuationPercent(2), 95.0);
    EXPECT_THROW(noRoot.SaveValuationPercents({10, 95, 80, 60, 40, 20}), tavo::UserError);
}

TEST_F(ValuationFileTest, SaveWritesSixKeysAndTakesEffectAtOnce) {
    WriteBytes(IniPath(), "; gemeinsam für alle Mandanten\r\n[AFA]\r\nBEW_CODE7=3\r\n");
    ValuationSettings settings(IniPath());
    settings.SaveValuationPercents({10, 95, 80, 60, 40, 5});
    EXPECT_EQ(ReadBytes(IniPath()),
              QByteArray("; gemeinsam f\xFCr alle Mandanten\r\n[AFA]\r\nBEW_CODE7=3\r\n"
                         "BEW_CODE1=10\r\nBEW_CODE2=95\r\nBEW_CODE3=80\r\nBEW_CODE4=60\r\n"
                         "BEW_CODE5=40\r\nBEW_CODE6=5\r\n"));
    EXPECT_EQ(settings.KindText("1"), "Normale AfA und Teilwert (min. 10%)");
    EXPECT_EQ(settings.KindText("5"), "AfA = 100% / Teilwert 80-60-40- 5%");
    EXPECT_EQ(settings.ValuationPercent(7), 3.0);

    AssetRecord asset;
    asset.GRUPPEN_ZE = "1";
    asset.ANSCH_WERT = 1000;
    EXPECT_EQ(settings.MinimumValue(asset, ReportYear(2025)), 100.0);

    ValuationSettings other(IniPath());
    other.LoadValuationPercents();
    EXPECT_EQ(other.ValuationPercent(1), 10.0);
    EXPECT_EQ(other.ValuationPercent(6), 5.0);
}

TEST_F(ValuationFileTest, PercentTextsArePaddedAndCutToThreeCharacters) {
    ValuationSettings settings(IniPath());
    settings.SaveValuationPercents({5, 100, 80.9, 60, 40, 100});
    EXPECT_EQ(settings.KindText("1"), "Normale AfA und Teilwert (min.  5%)");
    EXPECT_EQ(settings.KindText("4"), "Wertpapiere AfA = 0 / Teilwert = 100");
    EXPECT_EQ(settings.KindText("5"), "AfA = 100% / Teilwert 80-60-40-100");
    EXPECT_EQ(QString::fromLatin1(ReadBytes(IniPath())).contains("BEW_CODE3=80,9"), true);
}

TEST(ValuationValueTest, MinimumAndValuationValueByKindAndAge) {
    struct Case {
        const char* kind;
        double acquisition, closing;
        Date inService, disposed;
        int reportYear;
        std::optional<double> minimum;
        double valuation;
    };
    const Case cases[] = {
        {"5", 1000, 0, D(2014, 5, 1), {}, 2014, 800, 800},
        {"5", 1000, 0, D(2014, 5, 1), {}, 2015, 600, 600},
        {"5", 1000, 0, D(2014, 5, 1), {}, 2016, 400, 400},
        {"5", 1000, 0, D(2014, 5, 1), {}, 2017, 200, 200},
        {"5", 1000, 123.45, D(2014, 5, 1), {}, 2018, std::nullopt, 123.45},  // book value
        {"5", 1000, 0, D(2014, 5, 1), {}, 2013, std::nullopt, 0},
        {"4", 1200, 1000, D(2014, 5, 1), {}, 2016, 1140, 1140},
        {"4", 1200, 1200, D(2014, 5, 1), {}, 2016, 1140, 1200},
        {"1", 1000, 300, D(2014, 5, 1), {}, 2016, 150, 300},
        {"1", 1000, 100, D(2014, 5, 1), {}, 2016, 150, 150},
        {"1", 333.33, 10, D(2014, 5, 1), {}, 2016, 50, 50},  // 49.9995
        {"2", 1000, 300, D(2014, 5, 1), {}, 2016, std::nullopt, 0},
        {"3", 1000, 1000, D(2014, 5, 1), {}, 2016, std::nullopt, 0},
        {"6", 1000, 1000, D(2014, 5, 1), {}, 2016, std::nullopt, 1000},
        {"7", 1000, 900, D(2014, 5, 1), {}, 2016, std::nullopt, 900},
        {"1", 1000, 300, D(2014, 5, 1), D(2016, 5, 15), 2016, 0, 0},  // disposed this year
        {"6", 1000, 1000, D(2014, 5, 1), D(2016, 12, 31), 2016, 0, 0},
        {"1", 1000, 300, D(2014, 5, 1), D(2015, 5, 15), 2016, 150, 300},
    };
    const ValuationSettings settings;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " report year " << c.reportYear
                                        << " closing " << c.closing);
        AssetRecord asset;
        asset.GRUPPEN_ZE = QString::fromLatin1(c.kind);
        asset.ANSCH_WERT = c.acquisition;
        asset.BUCHW_NEU = c.closing;
        asset.INB_DATUM = c.inService;
        asset.ABG_DATUM = c.disposed;
        const YearCalendar year = ReportYear(c.reportYear);
        EXPECT_EQ(settings.MinimumValue(asset, year), c.minimum);
        EXPECT_EQ(settings.ValuationValue(asset, year), c.valuation);
    }
}

}  // namespace
