// The evaluation window's logic without its widgets: report numbers, pages, captions, options
// and their settings, the checks of the output command and the export path.

#include <gtest/gtest.h>

#include <QFile>

#include "ReportFixture.h"
#include "reports/AswController.h"
#include "reports/ReportOutput.h"
#include "shell/SettingsFiles.h"
#include "store/UserError.h"

using namespace tavo;
using reporttest::FixtureAsset;

namespace {

// Gives each test a client 900 with year tables for 2001, 2002 and 2016, a context for three
// clients and a year list that stands on 2016. The tests build their controllers from these two
// members, so a change to the context is made before the controller is constructed. The selection
// lives in the list and not in the controller: a second controller in the same test starts on the
// year the first one left.
class Asw : public reporttest::ReportEnv {
protected:
    void SetUp() override {
        ReportEnv::SetUp();
        MakeSampleYear();  // 2016 with groups 1 and 2 and an acquisition
        MakeYear(2001);
        MakeYear(2002);
        // 2002 holds a single asset, in group 999 and with the default MERKER "L": no acquisition
        // and no other group. 2001 stays without assets.
        AddAssets(2002, {{.inv = "1", .name = "Regal", .group = "999", .value = 100}});
        // The 3 comes back in the caption of the client master, "[3 Mandant(en) angelegt]".
        context = SampleContext(3);
        context.client.FIRMA_2 = "Zweigstelle Nord";
        context.client.STRASSE = QString::fromUtf8("Hauptstraße 1");
        context.client.PLZ = "1010";
        context.client.ORT = "Wien";
        context.client.FI_AMT = "Wien 1/23";
        years.SetArt(QLatin1Char('F'));
        years.SetFNr("900");
        years.SetClientDirectory(ClientDir());
        years.SetDefYear(2016);
        // Filled last, after the tables exist and the list has its number, directory and default
        // year; SelectYear looks for 2001, 2002 and 2016 among its entries.
        years.Fill();
    }
    // Selects a year of the list as the window's year selector does.
    void SelectYear(AswController& c, int year) {
        // The list is moved before the controller is told of the change. A failed ASSERT_EQ leaves
        // this helper and not the calling test.
        years.SetSelectedIndex(static_cast<int>(years.Entries().indexOf(years.EntryOf(year))));
        ASSERT_EQ(years.Year(), year);
        c.YearChanged();
    }
    // Turns the refusal of an output into its text. An empty result means that PrepareOutput went
    // through; an exception other than UserError is passed on and fails the test.
    QString ErrorOf(const AswController& c, OutputDevice device = OutputDevice::Screen) {
        try {
            c.PrepareOutput(device);
        } catch (const UserError& e) {
            return e.Message();
        }
        return {};
    }

    AswContext context;
    YearList years{YearFrameKind::Main};
};

}  // namespace

TEST_F(Asw, ReportNumbersSelectTheirReportAndPage) {
    // A selected of -1 with an empty formClass stands for no report. Number 8 is such a case: it
    // opens page 0 but still has a base name of its own.
    struct Case {
        int number, page, selected;
        const char* formClass;
        const char* baseName;
    };
    const Case cases[] = {
        {0, 0, 0, "TPListZug", "AfA-List-900-2016"},
        {2, 0, 2, "TPListZug", "AfA-ListZug-900-2016"},
        {4, 1, 4, "TPAfaVor", "AfA-Vorschau-900-2016"},
        {6, 1, 6, "TPBestAll", "Bestand-900-2016"},
        {8, 0, -1, "", "Test-900-2016"},
        {9, 2, 9, "TPManSt", "AfA-ManSt-900-2016"},
        {10, 2, 10, "TPGrupp", "AfA-Glied-900-2016"},
    };
    for (const Case& c : cases) {
        // A new controller for each number, so that no page or selection is carried over from the
        // case before.
        AswController asw(context, years);
        asw.Open(c.number);
        SCOPED_TRACE(c.number);
        EXPECT_EQ(asw.Page(), c.page);
        EXPECT_EQ(asw.Selected(), c.selected);
        EXPECT_EQ(asw.FormClass(), c.formClass);
        EXPECT_EQ(asw.BaseName(), c.baseName);
    }
    AswController asw(context, years);
    asw.Open(9);
    EXPECT_EQ(asw.ReportCaption(9), "&Mandantenstamm - [3 Mandant(en) angelegt]");
}

TEST_F(Asw, AChangeOfPageSelectsItsFirstReport) {
    AswController asw(context, years);
    asw.Open(2);
    asw.SelectPage(1);
    EXPECT_EQ(asw.Selected(), 4);
    asw.SelectReport(5);
    asw.SelectPage(0);
    EXPECT_EQ(asw.Selected(), 0);  // not 2, which was selected before
    asw.SelectPage(1);
    EXPECT_EQ(asw.Selected(), 4);  // not 5
    asw.SelectPage(2);
    EXPECT_EQ(asw.Selected(), 9);
    EXPECT_EQ(asw.FormClass(), "TPManSt");
}

// Each row opens a report, moves to a year and compares the message, where an empty text means the
// output is allowed. In the third row 2002 does have an asset in its table and is refused all the
// same: the flag mainHasAssets decides. With number 8 and no assets both complaints would fit, and
// the one about missing data wins.
TEST_F(Asw, ChecksOfTheOutputCommand) {
    struct Case {
        int number, year;
        bool mainHasAssets;
        const char* error;
    };
    const Case cases[] = {
        {4, 2001, true, "Abschreibungsvorschau vor 2002 nicht möglich"},
        {4, 2002, true, ""},
        {4, 2002, false, "KEINE Daten vorhanden"},
        {0, 2016, false, "KEINE Daten vorhanden"},
        {6, 2016, false, "KEINE Daten vorhanden"},
        {8, 2016, true, "Kein Report ausgewählt"},
        {8, 2016, false, "KEINE Daten vorhanden"},
        {0, 2016, true, ""},
    };
    for (const Case& c : cases) {
        context.mainHasAssets = c.mainHasAssets;
        AswController asw(context, years);
        asw.Open(c.number);
        // The list is shared by the rows and keeps the year of the row before, so every row sets
        // its own.
        SelectYear(asw, c.year);
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(c.number).arg(c.year).toStdString());
        EXPECT_EQ(ErrorOf(asw), QString::fromUtf8(c.error));
    }
    // Client master and groups are not refused for a year without assets; this build has no
    // form for them yet, which the command says instead of building nothing.
    context.mainHasAssets = false;
    AswController asw(context, years);
    asw.Open(9);
    EXPECT_TRUE(ErrorOf(asw).contains("nicht enthalten"));
}

TEST_F(Asw, CaptionsAndButtonsFollowTheYear) {
    AswController asw(context, years);
    asw.Open(0);
    EXPECT_EQ(asw.ReportCaption(1), "&Neuzugänge mit FBiG");
    EXPECT_EQ(asw.ReportCaption(2), "Anlagenver&zeichnis und Neuzugänge mit FBiG");
    EXPECT_TRUE(asw.ReportEnabled(1));                  // 2016 has an acquisition ('Z')
    EXPECT_TRUE(asw.OptionEnabled(AswOption::Single));  // groups other than 999
    // The lone asset of 2002 is in group 999 and is no acquisition, so the acquisitions report and
    // the option for single groups both go off, and the captions change from FBiG to IFB.
    SelectYear(asw, 2002);
    EXPECT_EQ(asw.ReportCaption(1), "&Neuzugänge mit IFB");
    EXPECT_EQ(asw.ReportCaption(2), "Anlagenver&zeichnis und Neuzugänge mit IFB");
    EXPECT_FALSE(asw.ReportEnabled(1));
    EXPECT_FALSE(asw.OptionEnabled(AswOption::Single));
    EXPECT_EQ(asw.BaseName(), "AfA-List-900-2002");

    context.groupsCommand = false;
    AswController other(context, years);
    other.Open(0);
    EXPECT_FALSE(other.ReportEnabled(10));
    // This option follows the selected report: off while report 0 is selected, on after the change
    // to report 5, with the same context.
    EXPECT_FALSE(other.OptionEnabled(AswOption::WithVersw));
    other.SelectReport(5);
    EXPECT_TRUE(other.OptionEnabled(AswOption::WithVersw));
}

TEST_F(Asw, HintsNameTheReport) {
    AswController asw(context, years);
    asw.Open(0);
    EXPECT_EQ(asw.PrintHint(), " Ausdruck Anlagenverzeichnis ");
    EXPECT_EQ(asw.PreviewHint(), " Vorschau des Ausdruckes\r\n Anlagenverzeichnis ");
}

// The stored values are written before Open, which reads them. The first page number and its
// switch belong to the client's own INI file, the other options and the print settings to the
// common one.
TEST_F(Asw, OptionsAreLoadedAndSavedWhereTheyBelong) {
    ParamIniWrite("FmAswAFA_ckbSingle", false);
    ParamIniWrite("FmAswAFA_ckbWithFIRMA", true);
    IniWrite(context.clientIniPath, "FmAswAFA_EdPage", 7);
    IniWrite(context.clientIniPath, "FmAswAFA_ckbWithPage", false);
    ParamIniWrite("FmExtra_RgPageSet", 1);
    ParamIniWrite("FmExtra_ckbWithClr", false);
    AswController asw(context, years);
    asw.Open(0);
    EXPECT_FALSE(asw.OptionChecked(AswOption::Single));
    EXPECT_TRUE(asw.OptionChecked(AswOption::WithFirma));
    // Neither WithDeck nor WithZusamm was written above, so these two lines show the defaults:
    // false for the one, true for the other.
    EXPECT_FALSE(asw.OptionChecked(AswOption::WithDeck));
    EXPECT_FALSE(asw.OptionChecked(AswOption::WithPage));
    EXPECT_TRUE(asw.OptionChecked(AswOption::WithZusamm));
    EXPECT_EQ(asw.FirstPage(), 7);
    EXPECT_EQ(asw.Print().Style(), PageNumberStyle::PageOfPages);
    EXPECT_FALSE(asw.Print().alternateColour);
    EXPECT_TRUE(asw.Print().systemDate);

    asw.SetOption(AswOption::WithDeck, true);
    asw.SetOption(AswOption::WithZE5, true);  // not stored
    asw.SetFirstPage(12);
    asw.SaveSettings();
    // The fallback given here is false, so true can only come from the value SaveSettings wrote.
    // The same holds for 12 against the fallback 1 below.
    EXPECT_TRUE(ParamIniRead("FmAswAFA_ckbWithDeck", false).toBool());
    EXPECT_FALSE(ParamIniRead("FmAswAFA_ckbWithZE5", false).toBool());
    EXPECT_EQ(IniRead(context.clientIniPath, "FmAswAFA_EdPage", 1).toInt(), 12);

    AswController again(context, years);
    // A second controller on the same files shows what survives: the saved option and page do,
    // WithZE5 is back to false.
    again.Open(0);
    EXPECT_TRUE(again.OptionChecked(AswOption::WithDeck));
    EXPECT_FALSE(again.OptionChecked(AswOption::WithZE5));
    EXPECT_EQ(again.FirstPage(), 12);
}

TEST_F(Asw, ParametersForTheReportForms) {
    AswController asw(context, years);
    asw.Open(2);
    asw.SetOption(AswOption::WithZusamm, false);
    // A fixed clock makes the parameters independent of the day of the run. The period below comes
    // from the selected year 2016 and not from this date.
    asw.SetNow(QDateTime(QDate(2030, 1, 2), QTime(3, 4)));
    const ReportParams p = asw.Params();
    EXPECT_EQ(p.standardChoice, 2);
    EXPECT_FALSE(p.summary);
    EXPECT_TRUE(p.eachGroupNewPage);
    EXPECT_EQ(p.year, 2016);
    EXPECT_EQ(p.yearStart, QDate(2016, 1, 1));
    EXPECT_EQ(p.yearEnd, QDate(2016, 12, 31));
    // Built from the context set in SetUp: FIRMA_2, then STRASSE, then PLZ and ORT joined by a
    // blank into one line.
    EXPECT_EQ(p.client.addressLines,
              (QStringList{"Zweigstelle Nord", QString::fromUtf8("Hauptstraße 1"), "1010 Wien"}));
    EXPECT_EQ(p.assetTablePath, AssetPath(2016));
    asw.SelectReport(1);
    EXPECT_EQ(asw.Params().standardChoice, 1);
    asw.SelectReport(0);
    EXPECT_EQ(asw.Params().standardChoice, 0);
}

TEST_F(Asw, PdfExportGoesToTheClientDirectoryOrTheChosenFolder) {
    AswController asw(context, years);
    asw.Open(0);
    EXPECT_EQ(asw.ExportPath(), ClientDir() + "AfA-List-900-2016.PDF");
    asw.SetExportDirectory("relativ");  // never the working directory
    EXPECT_EQ(asw.ExportPath(), ClientDir() + "AfA-List-900-2016.PDF");
    const QString folder = root + "export";
    // The folder is created before it is set, so the export further down has a place to write to.
    QDir().mkpath(folder);
    asw.SetExportDirectory(folder);
    EXPECT_EQ(asw.ExportPath(), folder + "/AfA-List-900-2016.PDF");

    // The job is prepared after the folder was chosen, and the file written below lands there.
    const OutputJob job = asw.PrepareOutput(OutputDevice::Pdf);
    EXPECT_EQ(job.device, OutputDevice::Pdf);
    EXPECT_EQ(job.recipient, "office@");
    // Two blanks follow "von" because the client text of the context itself begins with one.
    EXPECT_EQ(job.Subject("Anlagenverzeichnis"),
              "Anlagenverzeichnis 2016 von  [900] Muster Handels GmbH");
    auto form = BuildReportForm(job);
    ASSERT_TRUE(form->HasData());
    const QString written = ExportReportPdf(job, *form);
    EXPECT_EQ(written, folder + "/AfA-List-900-2016.PDF");
    EXPECT_TRUE(QFile::exists(written));
    EXPECT_TRUE(PdfWrittenMessage(written).contains("AfA-List-900-2016.PDF"));
}

TEST(ReportMail, DesktopMailWithAttachmentOrMailtoLink) {
    // The "&" in the subject is there on purpose: it separates fields in a mailto link, so it must
    // arrive as %26, while the argument list for the tool takes it unchanged.
    const MailRequest mail{"office@muster.at", "Anlagenverzeichnis 2016 von Muster & Co",
                           "/data/900/AfA-List-900-2016.PDF"};
    EXPECT_EQ(XdgEmailArguments(mail),
              (QStringList{"--subject", "Anlagenverzeichnis 2016 von Muster & Co", "--attach",
                           "/data/900/AfA-List-900-2016.PDF", "office@muster.at"}));
    const QUrl url = MailtoUrl(mail);
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "office@muster.at");
    EXPECT_TRUE(
        url.toEncoded().contains("subject=Anlagenverzeichnis%202016%20von%20Muster%20%26%20Co"));
    // A recipient that looks like an option is not handed to the tool.
    EXPECT_FALSE(
        XdgEmailArguments({"--attach=/etc/passwd", "x", ""}).contains("--attach=/etc/passwd"));

    QStringList started;
    QList<QUrl> opened;
    // The launcher's three functions are replaced, so the test starts no mail program and can see
    // which way OpenMail took.
    MailLauncher fake;
    // An empty path means the tool is not installed, and OpenMail falls back to opening the link.
    fake.findExecutable = [](const QString&) { return QString(); };
    fake.startDetached = [&](const QString& p, const QStringList& a) {
        started << p << a;
        return true;
    };
    fake.openUrl = [&](const QUrl& u) {
        opened << u;
        return true;
    };
    EXPECT_TRUE(OpenMail(mail, fake));
    EXPECT_TRUE(started.isEmpty());
    ASSERT_EQ(opened.size(), 1);
    fake.findExecutable = [](const QString& name) { return "/usr/bin/" + name; };
    EXPECT_TRUE(OpenMail(mail, fake));
    // The program path was recorded before its arguments and is therefore entry 0. The count of
    // opened links stays at 1, so the second call used the tool alone.
    EXPECT_EQ(started.value(0), "/usr/bin/xdg-email");
    EXPECT_EQ(opened.size(), 1);
}
