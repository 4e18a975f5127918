/*
 * Keeps the state of an evaluation window without widgets (page, report, options, year) and turns
 * it into a checked output job. Open comes first: it fills captions, settings and address lines
 * and then calls YearChanged. Year, page and report changes all end in OnSelection, which derives
 * the form class and file name pattern from the selected number. PrepareOutput reads that state,
 * throws UserError when a check fails, and otherwise packs the result of Params with the export
 * path and recipient.
 */
#include "reports/AswController.h"

#include <QDir>
#include <QFileInfo>

#include "reports/TrbReportForm.h"
#include "shell/SettingsFiles.h"
#include "store/Locations.h"
#include "store/TableUtil.h"
#include "store/UserError.h"

namespace tavo {

namespace {

// Number 8 is left out, so a number is not a position in this table: report 9 stands at index 8.
// Look rows up with AswReportOf; m_captions and m_enabled are indexed by the number itself and
// have 11 places.
constexpr AswReport kReports[] = {
    {0, "rbnAfaLis", "Anlagen&verzeichnis", 0, "TPListZug", "AfA-List-%s-%4d"},
    {1, "rbnAfaZug", "&Neuzugänge mit IFB", 0, "TPListZug", "AfA-Zug-%s-%4d"},
    {2, "rbnLisZug", "Anlagenver&zeichnis und Neuzugänge mit IFB", 0, "TPListZug",
     "AfA-ListZug-%s-%4d"},
    {3, "rbnAfaALL", "&Anlagenliste", 1, "TPAfaALL", "AfA-Alle-%s-%4d"},
    {4, "rbnAfaVor", "Abschreibungsv&orschau", 1, "TPAfaVor", "AfA-Vorschau-%s-%4d"},
    {5, "rbnBestand", "&Bestandsverzeichnis", 1, "TPBestand", "AfA-Bestand-%s-%4d"},
    {6, "rbnBestAll", "A&lle Anlagegüter seit Beginn", 1, "TPBestAll", "Bestand-%s-%4d"},
    {7, "rbnEinWert", "&Einheitwerte", 1, "TPBewert", "AfA-EinWert-%s-%4d"},
    {9, "rbnManPRN", "&Mandantenstamm", 2, "TPManSt", "AfA-ManSt-%s-%4d"},
    {10, "rbnGldPRN", "&Gruppen", 2, "TPGrupp", "AfA-Glied-%s-%4d"},
};

constexpr int kForecast = 4;
constexpr int kClientMaster = 9;
constexpr int kGroups = 10;

size_t Index(AswOption option) {
    return static_cast<size_t>(option);
}

// Fills the two printf-style marks by text replacement. With client "12" and year 2023,
// "AfA-List-%s-%4d" becomes "AfA-List-12-2023". A year of fewer than four digits is padded with
// spaces on the left.
QString FilledPattern(const QString& pattern, const QString& client, int year) {
    QString text = pattern;
    text.replace(QLatin1String("%s"), client);
    text.replace(QLatin1String("%4d"), QStringLiteral("%1").arg(year, 4));
    return text;
}

QString OrvoKey(const char* control) {
    return QStringLiteral("FmAswAFA_") + QLatin1String(control);
}

}  // namespace

const AswReport* AswReportOf(int number) {
    for (const AswReport& r : kReports)
        if (r.number == number) return &r;
    return nullptr;
}

// The order matters and differs from kReports: page 1 starts with 4, so SelectPage(1) selects the
// forecast, not report 3.
QList<int> AswPageReports(int page) {
    switch (page) {
        case 0:
            return {0, 1, 2};
        case 1:
            return {4, 5, 6, 3, 7};
        case 2:
            return {9, 10};
    }
    return {};
}

QString OutputJob::Subject(const QString& documentName) const {
    return QStringLiteral("%1 %2 von %3").arg(documentName).arg(params.year).arg(clientText);
}

// The year list is held by reference and must outlive the controller; its year is read anew at
// each use.
AswController::AswController(AswContext context, const YearList& years)
    : m_context(std::move(context)), m_years(years) {
    for (const AswReport& r : kReports) {
        m_captions[static_cast<size_t>(r.number)] = QString::fromUtf8(r.caption);
        m_enabled[static_cast<size_t>(r.number)] = true;
    }
    // WithZusamm and WithVersw are not among the stored settings, so these defaults hold until
    // SetOption changes them. The other two are defaults that LoadSettings may replace.
    m_checked[Index(AswOption::Single)] = true;
    m_checked[Index(AswOption::WithZusamm)] = true;
    m_checked[Index(AswOption::WithVersw)] = true;
    m_checked[Index(AswOption::WithPage)] = true;
}

void AswController::Open(int number) {
    m_captions[kClientMaster] =
        QStringLiteral("&Mandantenstamm - [%1 Mandant(en) angelegt]").arg(m_context.clientCount);
    // For report 1 this value lasts only while no year is selected; otherwise YearChanged, called
    // at the end, replaces it with the result of a record count.
    m_enabled[1] = m_context.acquisitionsCommand;
    m_enabled[2] = m_context.registerAndAcquisitionsCommand;
    m_enabled[kGroups] = m_context.groupsCommand;
    const AswReport* report = AswReportOf(number);
    // An unknown number such as 8 opens page 0 with nothing selected, which leaves the form class
    // empty.
    m_selected = report ? number : -1;
    m_page = report ? report->page : 0;
    LoadSettings();
    m_address.clear();
    const ClientRecord& c = m_context.client;
    for (const QString& line : {c.FIRMA_2, c.FIRMA_3, c.STRASSE})
        if (!line.trimmed().isEmpty()) m_address << line;
    // Trimming drops the joining blank when one part is missing: an empty PLZ with ORT "Wien"
    // gives "Wien".
    const QString town = (c.PLZ + QLatin1Char(' ') + c.ORT).trimmed();
    if (!c.PLZ.trimmed().isEmpty() || !c.ORT.trimmed().isEmpty()) m_address << town;
    // The captions and the acquisitions button follow the year already at the start.
    YearChanged();
}

// A table that holds just group 999 counts as having no groups. The result decides whether the
// option Single is enabled, so it has to be refreshed when the year changes.
void AswController::UpdateGroupsExist() {
    m_groupsExist = false;
    if (m_years.Year() == 0) return;
    m_groupsExist =
        CountRecords(m_years.GroupTablePath(), QStringLiteral("(gruppen_nr <> '999')")) > 0;
}

void AswController::YearChanged() {
    const int year = m_years.Year();
    // The wording switches with 2007; year 0, meaning none selected, gets the older IFB captions.
    const bool fbig = year > 2006;
    m_captions[1] =
        fbig ? QStringLiteral("&Neuzugänge mit FBiG") : QStringLiteral("&Neuzugänge mit IFB");
    m_captions[2] = fbig ? QStringLiteral("Anlagenver&zeichnis und Neuzugänge mit FBiG")
                         : QStringLiteral("Anlagenver&zeichnis und Neuzugänge mit IFB");
    // Without a year there is no table to count in, so the state set by Open stays.
    if (year != 0)
        m_enabled[1] = CountRecords(m_years.AssetTablePath(), QStringLiteral("(merker = 'Z')")) > 0;
    UpdateGroupsExist();
    OnSelection();
}

void AswController::SelectPage(int page) {
    if (page < 0 || page >= kAswPageCount) return;
    m_page = page;
    // The first reports of the three pages are 0, 4 and 9. Enabling is changed just for 1, 2 and
    // 10, so this does not land on a disabled report.
    m_selected = AswPageReports(page).value(0, -1);
    OnSelection();
}

// An unknown number leaves the selection as it is. Otherwise the page follows the report, because
// OnSelection accepts a report only on its own page.
void AswController::SelectReport(int number) {
    const AswReport* report = AswReportOf(number);
    if (!report) return;
    m_selected = number;
    m_page = report->page;
    OnSelection();
}

void AswController::OnSelection() {
    // Clearing first means a missing report leaves an empty form class, which PrepareOutput
    // rejects, and the "Test-" file name.
    m_formClass.clear();
    m_pattern = QStringLiteral("Test-%s-%4d");
    const AswReport* report = AswReportOf(m_selected);
    if (report && report->page == m_page) {
        m_formClass = QString::fromLatin1(report->formClass);
        m_pattern = QString::fromLatin1(report->pattern);
    }
}

void AswController::SetOption(AswOption option, bool checked) {
    // Count is the size of m_checked, so as an index it would lie one past the end.
    if (option == AswOption::Count) return;
    m_checked[Index(option)] = checked;
}

// Out-of-range values are pulled to the nearest limit: 0 becomes 1 and 45 becomes 30. LoadSettings
// passes the stored number through here too.
void AswController::SetFirstPage(int page) {
    m_firstPage = std::clamp(page, kMinFirstPage, kMaxFirstPage);
}

void AswController::SetExportDirectory(const QString& directory) {
    // ExportPath joins folder and file name without a separator, so the folder needs its trailing
    // slash here.
    m_exportDirectory = WithTrailingSlash(QDir::fromNativeSeparators(directory));
}

void AswController::ReloadPrintSettings() {
    m_print = PrintSettings::Read();
}

void AswController::LoadSettings() {
    m_checked[Index(AswOption::Single)] = ParamIniRead(OrvoKey("ckbSingle"), true).toBool();
    m_checked[Index(AswOption::WithDeck)] = ParamIniRead(OrvoKey("ckbWithDeck"), false).toBool();
    m_checked[Index(AswOption::WithFirma)] = ParamIniRead(OrvoKey("ckbWithFIRMA"), false).toBool();
    // Without a client settings file the page counter and WithPage keep their current values.
    if (!m_context.clientIniPath.isEmpty()) {
        m_checked[Index(AswOption::WithPage)] =
            IniRead(m_context.clientIniPath, OrvoKey("ckbWithPage"), true).toBool();
        SetFirstPage(IniRead(m_context.clientIniPath, OrvoKey("EdPage"), 1).toInt());
    }
    ReloadPrintSettings();
}

void AswController::SaveSettings() const {
    // No data root means nothing is written, not even the client settings file.
    if (m_context.dataRoot.isEmpty()) return;
    ParamIniWrite(OrvoKey("ckbSingle"), OptionChecked(AswOption::Single));
    ParamIniWrite(OrvoKey("ckbWithDeck"), OptionChecked(AswOption::WithDeck));
    ParamIniWrite(OrvoKey("ckbWithFIRMA"), OptionChecked(AswOption::WithFirma));
    if (m_context.clientIniPath.isEmpty()) return;
    IniWrite(m_context.clientIniPath, OrvoKey("EdPage"), m_firstPage);
    IniWrite(m_context.clientIniPath, OrvoKey("ckbWithPage"), OptionChecked(AswOption::WithPage));
}

bool AswController::ReportEnabled(int number) const {
    // The range test guards the array access, and the table lookup rules out 8, whose place in the
    // array has no report.
    return number >= 0 && number <= 10 && AswReportOf(number) &&
           m_enabled[static_cast<size_t>(number)];
}

QString AswController::ReportCaption(int number) const {
    return number >= 0 && number <= 10 ? m_captions[static_cast<size_t>(number)] : QString();
}

bool AswController::OptionChecked(AswOption option) const {
    return option != AswOption::Count && m_checked[Index(option)];
}

// Tells whether a box has an effect at present, apart from its check mark. Params combines both
// for Single, WithZusamm and WithVersw, so a checked box keeps its mark while disabled but does
// not reach the report.
bool AswController::OptionEnabled(AswOption option) const {
    switch (option) {
        case AswOption::Single:
            return m_groupsExist;
        case AswOption::WithVersw:
            return m_selected == 5 && m_page == 1;
        case AswOption::Count:
            return false;
        default:
            return true;
    }
}

// "&Gruppen" becomes "Gruppen " with a trailing blank; with no selection just the blank remains.
// PrepareOutput trims it for its message.
QString AswController::SelectedCaptionPlain() const {
    QString caption = AswReportOf(m_selected) ? ReportCaption(m_selected) : QString();
    return caption.remove(QLatin1Char('&')) + QLatin1Char(' ');
}

QString AswController::PrintHint() const {
    return QStringLiteral(" Ausdruck ") + SelectedCaptionPlain();
}

QString AswController::PreviewHint() const {
    return QStringLiteral(" Vorschau des Ausdruckes\r\n ") + SelectedCaptionPlain();
}

QString AswController::BaseName() const {
    return FilledPattern(m_pattern, m_context.clientNumber, m_years.Year());
}

QString AswController::ExportDirectory() const {
    // An export without a folder of its own goes to the client directory, never to the
    // working directory of the program.
    if (!m_exportDirectory.isEmpty() && QDir::isAbsolutePath(m_exportDirectory))
        return m_exportDirectory;
    return m_context.clientDirectory;
}

QString AswController::ExportPath() const {
    return ExportDirectory() + BaseName() + QStringLiteral(".PDF");
}

ReportParams AswController::Params() const {
    ReportParams p;
    const ClientRecord& c = m_context.client;
    p.client.number = m_context.clientNumber;
    p.client.firma = c.FIRMA;
    p.client.addressLines = m_address;
    p.client.fiAmt = c.FI_AMT;
    p.client.fiNr = c.FI_NR;
    p.client.stnr = c.STNR;
    p.client.ref = c.REF;
    p.client.closingMonth = c.ClosingMonth;
    p.client.clientDirectory = m_context.clientDirectory;
    p.clientText = m_context.clientText;
    p.year = m_years.Year();
    p.mainYear = m_context.mainYear;
    p.yearStart = m_years.YearStart();
    p.yearEnd = m_years.YearEnd();
    p.entryLimit = m_years.EntryLimit();
    p.assetTablePath = m_years.AssetTablePath();
    p.groupTablePath = m_years.GroupTablePath();
    p.today = m_years.Today();
    // Unless SetNow gave a valid time, the clock is read at each call; the day in `today` comes
    // from the year list instead.
    p.now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    p.eachGroupNewPage = OptionEnabled(AswOption::Single) && OptionChecked(AswOption::Single);
    p.coverSheet = OptionChecked(AswOption::WithDeck);
    p.summary = OptionEnabled(AswOption::WithZusamm) && OptionChecked(AswOption::WithZusamm);
    p.withSupplier = OptionChecked(AswOption::WithFirma);
    p.withoutLowValue = OptionChecked(AswOption::WithZE5);
    p.withInsuredValue = OptionEnabled(AswOption::WithVersw) && OptionChecked(AswOption::WithVersw);
    p.withPageNumbers = OptionChecked(AswOption::WithPage);
    p.firstPage = m_firstPage;
    // Reports 0, 1 and 2 share the form class TPListZug, and this number tells them apart. Reports
    // outside that group get 0 as well.
    p.standardChoice = m_selected == 2 ? 2 : m_selected == 1 ? 1 : 0;
    p.print = m_print;
    return p;
}

// The order of the checks decides which message appears when several fail: with nothing selected
// and no assets, the user reads "KEINE Daten vorhanden", not "Kein Report ausgewählt".
OutputJob AswController::PrepareOutput(OutputDevice device) const {
    OutputJob job;
    job.recipient = m_context.clientIniPath.isEmpty()
                        ? QStringLiteral("office@")
                        : IniRead(m_context.clientIniPath, QStringLiteral("FmAswEAR_EMail"),
                                  QStringLiteral("office@"))
                              .toString();
    if (m_selected == kForecast && !m_formClass.isEmpty() && m_years.Year() < 2002)
        throw UserError(QStringLiteral("Abschreibungsvorschau vor 2002 nicht möglich"));
    // Client master and groups print without asset records, so they skip this check. The flag
    // describes the main window's year.
    if (m_selected != kClientMaster && m_selected != kGroups && !m_context.mainHasAssets)
        throw UserError(QStringLiteral("KEINE Daten vorhanden"));
    if (m_formClass.isEmpty()) throw UserError(QStringLiteral("Kein Report ausgewählt"));
    if (!HasReportForm(m_formClass))
        throw UserError(QStringLiteral("Der Report \"%1\" ist in dieser Version nicht enthalten.")
                            .arg(SelectedCaptionPlain().trimmed()));
    job.formClass = m_formClass;
    job.params = Params();
    job.device = device;
    job.exportPath = ExportPath();
    job.clientText = m_context.clientText;
    return job;
}

}  // namespace tavo
