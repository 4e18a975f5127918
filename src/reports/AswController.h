#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <array>

#include "reports/ReportParams.h"
#include "shell/ClientRecord.h"
#include "shell/YearList.h"

namespace tavo {

// What the main window hands to the evaluation window.
struct AswContext {
    QString clientNumber;        // the selected client, empty when none
    QString clientText;          // the client designation of the main window's selector
    int clientCount = 0;         // entries of the client selector
    QString dataRoot;            // empty when no data root is known
    QString clientDirectory;     // with a trailing "/"
    QString clientIniPath;       // the client settings file "DAT%s.INI"
    ClientRecord client;         // the current client's master record
    int mainYear = 0;            // the year selected in the main window
    bool mainHasAssets = false;  // the main window's year holds asset records
    // The main window's commands "&Neuzugänge mit IFB...", "Anlagenver&zeichnis und
    // Neuzugänge mit IFB..." and "&Gruppen..." are enabled.
    bool acquisitionsCommand = false;
    bool registerAndAcquisitionsCommand = false;
    bool groupsCommand = false;
};

// The device of an output command: the button that was pressed.
enum class OutputDevice { Screen, Printer, Pdf };

// The check boxes of the evaluation window.
enum class AswOption {
    Single,      // ckbSingle "&Jede Gruppe ein Blatt"
    WithDeck,    // ckbWithDeck "mit Deckblatt bei Anlagenverzeichnis"
    WithZusamm,  // ckbWithZusamm "mit Z&usammenstellung"
    WithFirma,   // ckbWithFIRMA "mit Lieferfirma"
    WithZE5,     // ckbWithZE5 "ohne GWG"
    WithVersw,   // ckbWithVersw "mit Ver&sicherungswert"
    WithPage,    // ckbWithPage "mit Seitenzahlanzeige"
    Pdf,         // ckbPDF "Druck in PDF-Datei"
    Count
};

// One report of the window (numbers 0 to 10; 8 has none).
struct AswReport {
    int number;
    const char* radio;    // rbnAfaLis ...
    const char* caption;  // with its accelerator "&"
    int page;             // 0 tsStandart, 1 tsZusatz, 2 tsStamm
    const char* formClass;
    const char* pattern;  // PDF base name: "%s" client number, "%4d" year
};
// The reports by number; nullptr for 8 and numbers outside 0 .. 10.
const AswReport* AswReportOf(int number);
// The reports of a tab page in the order they stand there (the first is selected on a change).
QList<int> AswPageReports(int page);

inline constexpr int kAswPageCount = 3;

// Everything an output command needs once its checks have passed.
struct OutputJob {
    QString formClass;
    ReportParams params;
    OutputDevice device = OutputDevice::Screen;
    QString exportPath;  // the PDF file and the attachment of an e-mail
    QString recipient;   // "FmAswEAR_EMail" of the client settings file
    QString clientText;  // the text of the client strip

    // "%s %d von %s": document name, year, client strip.
    QString Subject(const QString& documentName) const;
};

// The evaluation window "Auswertungen" without its widgets: which report is selected on which
// page, the options and their settings, the export path, the checks of the output command and
// the parameters the report forms read. The window shows this state and forwards the user's
// actions; the year comes from the window's year selector (`years`).
class AswController {
public:
    AswController(AswContext context, const YearList& years);

    // The opening steps after the year list is filled: the report of `number` selected with
    // its page, the settings loaded, the groups of the year looked up, the year-dependent
    // captions applied and the address lines collected.
    void Open(int number);
    // A change of the selected year (year selector, Page Up, Page Down).
    void YearChanged();
    // A change of the tab page: that page's first report is selected.
    void SelectPage(int page);
    // A click on a report's radio button.
    void SelectReport(int number);
    void SetOption(AswOption option, bool checked);
    void SetFirstPage(int page);
    // The folder chosen for the export; the file name stays.
    void SetExportDirectory(const QString& directory);
    // Reads the print settings of ORVO.INI again (after the settings dialog).
    void ReloadPrintSettings();
    // Writes the stored options: ORVO.INI when a data root is known, the page counter and
    // "mit Seitenzahlanzeige" to the client settings file. Throws UserError when a file cannot
    // be written.
    void SaveSettings() const;

    // The checks and the parameters of an output command for the button that was pressed.
    // Throws UserError "Abschreibungsvorschau vor 2002 nicht möglich", "KEINE Daten vorhanden"
    // or "Kein Report ausgewählt".
    OutputJob PrepareOutput(OutputDevice device) const;
    // The parameters the report forms read.
    ReportParams Params() const;

    // State for the window.
    int Page() const { return m_page; }
    int Selected() const { return m_selected; }  // -1: none
    bool ReportEnabled(int number) const;
    QString ReportCaption(int number) const;
    bool OptionChecked(AswOption option) const;
    bool OptionEnabled(AswOption option) const;
    int FirstPage() const { return m_firstPage; }
    bool ClientSelected() const { return !m_context.clientNumber.isEmpty(); }
    bool GroupsExist() const { return m_groupsExist; }
    QString FormClass() const { return m_formClass; }
    QString BaseName() const;
    QString ExportDirectory() const;
    QString ExportPath() const;
    QString PrintHint() const;
    QString PreviewHint() const;
    const QStringList& AddressLines() const { return m_address; }
    const PrintSettings& Print() const { return m_print; }
    const AswContext& Context() const { return m_context; }

    // Days and clock of the reports (today unless set).
    void SetNow(const QDateTime& now) { m_now = now; }

    static constexpr int kMinFirstPage = 1;
    static constexpr int kMaxFirstPage = 30;

private:
    void OnSelection();
    void LoadSettings();
    void UpdateGroupsExist();
    QString SelectedCaptionPlain() const;

    AswContext m_context;
    const YearList& m_years;
    int m_page = 0;
    int m_selected = -1;
    QString m_formClass;
    QString m_pattern = QStringLiteral("Test-%s-%4d");
    std::array<bool, 11> m_enabled{};
    std::array<QString, 11> m_captions;
    std::array<bool, static_cast<size_t>(AswOption::Count)> m_checked{};
    int m_firstPage = 1;
    bool m_groupsExist = false;
    QString m_exportDirectory;
    QStringList m_address;
    PrintSettings m_print;
    QDateTime m_now;
};

}  // namespace tavo
