#pragma once

#include <QString>
#include <array>
#include <functional>

#include "store/UserPrompt.h"

namespace tavo {

// The commands and menus of the main window whose state the selection decides.
enum class MainCommand {
    // Menu "&Buchen"
    Neuz,      // "&Neuzugänge..."
    Neuz2020,  // "Neuzugang degressiv (ab 2020)..."
    Altu,      // "Altübernahme..."
    GenReorg,  // "&Generalreorganisation"
    SearchY,   // "Stammdatei &suchen..."
    PathDat,   // "Pfad für Stammdatei..."
    Extra,     // "Einstellungen..."
    // Menu "&Auswertungen": the report items by report number, then the ASCII export
    Asw0,
    Asw1,
    Asw2,
    Asw3,
    Asw4,
    Asw5,
    Asw6,
    Asw7,
    Asw8,
    Asw9,
    Asw10,
    AsciiExport,
    // Menu "&Stammdaten"
    Grupp,       // "&Gruppen neu/bearbeiten..."
    ManEdit,     // "Mandant &BEARBEITEN..."
    ManNew,      // "Mandanten &NEU anlegen..."
    ManSort,     // "nach Namen &Sortieren..."
    Passw,       // "&Passwort vergeben/ändern..."
    MasterSafe,  // "&Sichern..." (client master)
    MasterRest,  // "&Rücksichern..." (client master)
    ManMove,     // "Mandanten &VERSCHIEBEN"
    ManDel,      // "Mandant &LÖSCHEN..."
    ManInfo,     // "Mandanten &Info..."
    ManUpdate,   // "Mandanten &aktualisieren"
    ManInsert,   // "Mandanten einfügen"
    // Menu "&Jahres-V"
    Reorg,     // "&Reorganisation..."
    ReorgAll,  // "R&eorganisation alle Jahre..."
    NewY,      // "Jahresübertrag nach %d..."
    DelFirst,  // "&Ältestes Jahr löschen..."
    DelLast,   // "&Letztes Jahr löschen.. "
    DelBook,   // "Buchungen löschen..."
    // Menu "&Hilfsprogramme"
    SafeYear,  // "&Sichern Daten %d..."
    SafeAll,   // "Sichern &aller Daten..."
    RestYear,  // "Rücksichern Daten %d..."
    RestAll,   // "Rücksichern aller Daten..."
    AfaCo,     // "&Teilwerte-Prozente..."
    ResetPos,  // "Grundeinstellungen wiederherstellen"
    // Menu "&Hilfe"
    Help,     // "Hilfe..."
    Hotline,  // "Hotline.."
    SysInfo,  // "&Systeminformation"
    SetDate,  // "Systemdatum/Zeit setzen..."
    Hints,    // "Quick&infos anzeigen"
    Exit,     // "&Programm beenden"
    // Menus
    MenuAsw,     // "&Auswertungen"
    MenuStamm,   // "&Stammdaten"
    MenuMand,    // sub-menu "&Mandanten"
    MenuJahrV,   // "&Jahres-V"
    MenuHilfsp,  // "&Hilfsprogramme"
    Count
};

inline constexpr int kMainCommandCount = static_cast<int>(MainCommand::Count);

// The report number of a report item (0 .. 10); -1 for every other command.
int ReportNumberOf(MainCommand command);
// The report item of a report number; MainCommand::Count for a number outside 0 .. 10.
MainCommand ReportCommand(int report);

// What the main window knows about the selection when it recomputes its commands.
struct MainSelection {
    bool hasDataRoot = false;
    QString dataRoot;             // as status panel 1 shows it
    bool masterUsable = true;     // the client master at the data root can be used
    bool writable = true;         // the program may write into the data root
    bool clientSelected = false;  // an entry of the client list is selected
    int clientEntries = 0;
    bool unlocked = false;  // the client may be worked on (no password, or given)
    int yearEntries = 0;
    int yearIndex = -1;  // 0: the newest year
    int year = 0;
    int minYear = 0;
    int maxYear = 0;
    bool hasAssets = false;        // the year's asset table holds a record
    bool hasAcquisitions = false;  // ... one with MERKER 'Z'
    bool hasGroups = false;        // the year's group table holds a group other than "999"
    qint64 acquiredInYear = 0;     // assets whose ZUG_DATUM lies in the year

    bool SingleYear() const { return minYear == maxYear; }
};

// The state of the commands and of the parts of the window the rules touch. A caption that is
// empty is the designed caption; the rules keep what they do not touch, so the state is
// carried from one recomputation to the next.
struct MainViewState {
    std::array<bool, kMainCommandCount> enabled;
    std::array<QString, kMainCommandCount> caption;
    QString panel0;  // client count
    QString panel1;  // data root or "Kein Pfad vorhanden"
    bool clientFrameEnabled = true;
    bool yearFrameEnabled = true;
    bool hideClientList = false;  // the client list is hidden (no client)
    bool newestYearAcquisitions = false;

    MainViewState() { enabled.fill(true); }
    bool Enabled(MainCommand c) const { return enabled[static_cast<size_t>(c)]; }
    void SetEnabled(MainCommand c, bool on) { enabled[static_cast<size_t>(c)] = on; }
    const QString& Caption(MainCommand c) const { return caption[static_cast<size_t>(c)]; }
    void SetCaption(MainCommand c, const QString& text) { caption[static_cast<size_t>(c)] = text; }
};

// The enabling and captions of the commands for a selection, applied to the state left by the
// previous recomputation.
void ApplyCommandRules(const MainSelection& s, MainViewState& state);

// What the selected year's tables hold, as the command rules need it: any asset, any
// acquisition of the year (MERKER 'Z'), any group besides "999", and the number of assets whose
// ZUG_DATUM lies in `year`. Missing tables hold nothing.
struct YearContents {
    bool hasAssets = false;
    bool hasAcquisitions = false;
    bool hasGroups = false;
    qint64 acquiredInYear = 0;
};
YearContents ReadYearContents(const QString& assetTablePath, const QString& groupTablePath,
                              int year);

// The SET list that records the newest year of a client: "LAST_YEAR = '2026'".
QString LastYearSetList(int maxYear);
// Gives the client-master record of `oldNumber` the number `newNumber`.
void RenumberClientRecord(const QString& masterPath, const QString& oldNumber,
                          const QString& newNumber);

// Texts of the window.
inline constexpr const char* kApplicationTitle = "Anlagenbuchhaltung";
inline constexpr const char* kMainCaption = "ANLAGENBUCHHALTUNG";
inline constexpr const char* kReleaseDateText = "31. Juli 2026";
inline constexpr const char* kReleaseYearText = "2026";
inline constexpr const char* kAboutDateText = "19. April 2024";
inline constexpr const char* kNoPath = "Kein Pfad vorhanden";
inline constexpr const char* kNoClientChosen = "Kein Mandant gewählt";
inline constexpr const char* kNoClientCreated = "Kein Mandant angelegt";
inline constexpr const char* kReadOnlyMark = "  (schreibgeschützt)";
inline constexpr const char* kDateTimeOff = "Datum / Zeit     ";
inline constexpr const char* kClockOnHint = " mit Doppelclick Datum / Zeit ausschalten ";
inline constexpr const char* kClockOffHint = " mit Doppelclick Datum / Zeit einschalten ";
inline constexpr const char* kAlreadyRunning = "Programm \"Tavo\" läuft bereits";
inline constexpr const char* kLayoutFirst =
    "Zuerst Menüpunkt 'Stammdaten -> Mandanten aktualisieren' wählen";

// "1990 - 2026      "
QString YearsPanelText();
// "     ADS-Version 1.0.0.0 - 31. Juli 2026"
QString VersionPanelText();

// The decisions the commands of the main window need from the user besides those of every
// domain operation.
class MainPrompt : public UserPrompt {
public:
    // A warning with OK and Cancel; true for OK.
    virtual bool AskOkCancel(const QString& text) = 0;
    // The question whether to reorganise after a version change (placed near the tool bar).
    virtual bool AskNewVersion(const QString& text) { return AskYesNo(text); }
};

// Checks before the entry commands. Each returns whether to go on.

// With a new program version: asks whether to reorganise now; Yes runs `generalReorganisation`
// and goes on, No stops. Without a new version: goes on.
bool CheckNewVersion(bool newVersion, MainPrompt& prompt,
                     const std::function<void()>& generalReorganisation);
// A single year without assets and without groups: asks whether to go on anyway.
bool CheckGroups(const MainSelection& s, MainPrompt& prompt);
// Acquisitions in a single year end the take-overs (warning, OK goes on); a year two years
// before the newest cannot get acquisitions (error, stop); one year before: a warning.
bool CheckAcquisitionYears(const MainSelection& s, MainPrompt& prompt);
// The error that forbids a take-over (the last that applies), empty when none.
QString TakeOverYearsError(const MainSelection& s);
bool CheckTakeOverYears(const MainSelection& s, MainPrompt& prompt);

// The texts of those checks.
extern const char* const kNewVersionQuestion;
extern const char* const kNoGroupsQuestion;
extern const char* const kNoTakeOverAfterAcquisitions;
extern const char* const kTwoFollowingYears;
extern const char* const kTransferDone;

// "Pfad für Stammdatei...": the text of the last failing check of a chosen file (its name is
// "EAFSTAXY.DBF", its directory contains "AFA", it exists; letters in any case), empty when
// the file may be taken.
QString MasterFileChoiceError(const QString& path, const QString& shownName = QString());

// What a user typed into the name field of that file dialog, in the folder it shows.
struct MasterFileInput {
    enum class Kind {
        OpenFolder,  // an existing folder: the dialog goes there
        Take,        // a client master that may be taken: the dialog closes on it
        Refuse,      // the error says why not
    };
    Kind kind = Kind::Refuse;
    QString path;   // the folder or the file, as spelled on disk
    QString error;  // Refuse: the text of the last failing check, naming what was typed
};
// The text may be a name in `folder`, a relative or an absolute path (a leading "~/" is the
// home folder), in any case; empty means "EAFSTAXY.DBF".
MasterFileInput InterpretMasterFileInput(const QString& folder, const QString& typed);

// A year table that cannot be read: its file, why, and what still works.
QString DamagedYearTableMessage(const QString& file, const QString& reason);

// The refusal of a command that would write where it may not: the reason, then
// "\"Jahresübertrag nach 2027\" ist deshalb nicht möglich." (the caption without "&" and dots).
QString NoWriteAccessMessage(const QString& reason, const QString& caption);

// "Es wurden 3 Datensätze bearbeitet"
QString ProcessedRecordsText(qint64 n);

}  // namespace tavo
