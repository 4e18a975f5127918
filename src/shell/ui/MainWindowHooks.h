#pragma once

#include <QString>
#include <functional>

namespace tavo {

class TFmMainAFA;

// What the backup dialog gets from a backup command of the main window.
struct BackupRequest {
    QString caption;     // the command's caption without "&"
    QString panelText;   // FullMand, or FullMand + "  [ALLE Jahre]"
    QString clientText;  // Format("[%s] %s", FNR, FIRMA) of the current client record
    QString sourceDir;   // the data root or the client directory
    QString files;       // a file name or a pattern of the files to copy
};

// What the restore dialog gets from a restore command of the main window.
struct RestoreRequest {
    QString caption;
    QString panelText;  // FullMand, or "KEIN Mandant gewählt"
    QString clientText;
    QString programKey;   // "TAVO" for the client's data, empty for the client master
    QString targetDir;    // the data root or the client directory
    QString yearChoices;  // "  Alle Jahre |" + MaskAll, empty for the client master
    int year = 0;         // the selected year; 0: none
    QString files;
};

// The windows and operations the commands of the main window open. Each belongs to a part of
// the program that connects it when the program starts (the program's main.cpp);
// a command whose hook is not connected runs its checks and ends there, opening nothing.
// A hook reads what it needs from the main window (client, year, data root, flags).
struct MainWindowHooks {
    // "&Neuzugänge...": the acquisition window on the selected year.
    std::function<void(TFmMainAFA&)> acquisitions;
    // "Neuzugang degressiv (ab 2020)...": the acquisition window with degressive depreciation.
    std::function<void(TFmMainAFA&)> degressiveAcquisitions;
    // "Altübernahme...": the window of assets taken over.
    std::function<void(TFmMainAFA&)> takeOver;
    // "&Generalreorganisation": the reorganisation of all clients.
    std::function<void(TFmMainAFA&)> reorganiseAllClients;
    // "Stammdatei &suchen...": the search for the client master (caption, kind "AFA"); the
    // chosen data root, empty when none.
    std::function<QString(TFmMainAFA&, const QString& caption)> searchMaster;
    // The report items: the report window with the item's report number (0 .. 10).
    std::function<void(TFmMainAFA&, int report)> reportWindow;
    // "&Export in ASCII-Datei (für Finanz-Prüfung)...": the ASCII export.
    std::function<void(TFmMainAFA&, const QString& caption)> asciiExport;
    // "&Gruppen neu/bearbeiten...": the group editor.
    std::function<void(TFmMainAFA&)> groupEditor;
    // "Mandant &BEARBEITEN...": the client editor in edit mode; true when it saved.
    std::function<bool(TFmMainAFA&)> editClient;
    // "Mandanten &NEU anlegen...": the client editor in new mode; the new number or empty.
    std::function<QString(TFmMainAFA&)> newClient;
    // The password query of a client that has one; true when it was given.
    std::function<bool(TFmMainAFA&, const QString& number)> checkPassword;
    // "&Passwort vergeben/ändern...": the password dialog of the current client.
    std::function<void(TFmMainAFA&)> editPassword;
    // The backup dialog of "&Sichern...", "&Sichern Daten %d..." and "Sichern &aller Daten...".
    std::function<void(TFmMainAFA&, const BackupRequest&)> backup;
    // The restore dialog; its result (99 client master restored, 9999 all years, or a year).
    std::function<int(TFmMainAFA&, const RestoreRequest&)> restore;
    // "Mandanten &VERSCHIEBEN": the move dialog; the new number, empty when none.
    std::function<QString(TFmMainAFA&)> moveClient;
    // "Mandant &LÖSCHEN...": the deletion of a client; true when one was deleted.
    std::function<bool(TFmMainAFA&)> deleteClient;
    // "Mandanten &Info...": the client and year information window.
    std::function<void(TFmMainAFA&)> clientInfo;
    // "Mandanten &aktualisieren": brings the client master (data root, kind "F") to the current
    // layout; the number of records processed.
    std::function<qint64(TFmMainAFA&)> updateMaster;
    // "Mandanten einfügen": inserts a client from another data root; its number, or empty.
    std::function<QString(TFmMainAFA&)> insertClient;
    // The reorganisation of the selected year, and of all years of the current client.
    std::function<void(TFmMainAFA&)> reorganiseYear;
    std::function<void(TFmMainAFA&)> reorganiseAllYears;
    // "&Jahresübertrag": the year transfer; true when done.
    std::function<bool(TFmMainAFA&)> yearTransfer;
    // "&Ältestes Jahr löschen...", "&Letztes Jahr löschen.. ", "Buchungen löschen...": true
    // when done.
    std::function<bool(TFmMainAFA&)> deleteOldestYear;
    std::function<bool(TFmMainAFA&)> deleteNewestYear;
    std::function<bool(TFmMainAFA&)> deleteBookings;
    // "&Teilwerte-Prozente...": the dialog of the valuation percentages.
    std::function<void(TFmMainAFA&)> valuationPercents;
};

}  // namespace tavo
