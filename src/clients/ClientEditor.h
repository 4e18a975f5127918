#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "clients/ClientChoice.h"
#include "clients/ClientFields.h"
#include "clients/ClientFiles.h"

namespace xbase {
class Dataset;
}

namespace tavo {

class ClientPrompt;

// What the client editor gets from the main window.
struct ClientEditorSetup {
    QString dataRoot;
    bool newClient = false;
    QString order = QStringLiteral("FNR");  // the client list's order: "FNR" or "FIRMA"
    QString currentNumber;                  // edit: the client to start on
    int yearCount = 0;                      // edit: the entries of the main window's year list
    QString listHint;                       // the client list's hint, for the status bar
    int currentYear = QDate::currentDate().year();
};

// The client editor without its window (TFmManSt): a new client with the files of its first
// year, or the existing clients one after another in the order of the main window's list. It
// holds its own handle of the client master while it lives.
class ClientEditor {
public:
    ClientEditor(ClientEditorSetup setup, ClientPrompt& prompt, ClientPicker& picker);
    ~ClientEditor();
    ClientEditor(const ClientEditor&) = delete;
    ClientEditor& operator=(const ClientEditor&) = delete;

    // Opens the client master and reaches the first record: a new one (new client) or the
    // current client. Throws UserError Format("Datei \"%s\" konnte nicht geöffnet werden").
    void Open();

    bool IsNew() const { return m_setup.newClient; }
    // The client master the editor works on.
    const QString& MasterPath() const { return m_masterPath; }
    // The record in the editor; the window writes what the user typed into it before a save.
    ClientFields& Fields() { return m_fields; }
    const ClientFields& Fields() const { return m_fields; }

    // "Mandanten neu anlegen" for a new client, else "Mandantenstamm bearbeiten".
    QString Caption() const;
    // The years the first year of a new client can be (newest first).
    QList<int> YearChoices() const { return FirstYearChoices(m_setup.currentYear); }
    // The closing month can be changed: always for a new client, else only while the client
    // has fewer than two years (afterwards only the year transfer moves the year end).
    bool MonthListEnabled() const { return IsNew() || m_setup.yearCount < 2; }
    // Navigation (edit mode): visible, and enabled with more than one client.
    bool NavigatorVisible() const { return !IsNew(); }
    bool NavigatorEnabled() const { return !IsNew() && m_rows.size() > 1; }
    int Position() const { return m_position; }  // 0-based
    int Count() const { return static_cast<int>(m_rows.size()); }
    // The client's name followed by two blanks; empty for a new client.
    QString TopPanelText() const;
    // Format("  %d von %d (%s)", position, count, list hint); empty for a new client.
    QString StatusText() const;

    // "&Ok" can be used: the number, trimmed, has three characters and is not "000", and the
    // name, trimmed, is not empty.
    static bool OkEnabled(const QString& number, const QString& name);

    // The check of the number when the field is left. Returns false when the focus stays: for an
    // empty number silently, for "000" and (new client) a number another record has with the
    // error shown.
    bool CheckNumber(const QString& number);

    // Moves in the navigation list (edit mode): the record left is saved first. Returns false
    // when the save was refused (the error is shown, the record stays).
    bool MoveTo(int position);

    // "&Ok": saves the record (a new client: after creating its files, with the question about
    // copying a group table). True when the editor may close; Result() is then the number.
    bool Ok();
    // Cancel: the record is discarded. True when the editor may close: with an empty client
    // master only when the user confirms "Kein Mandant angelegt !...".
    bool Cancel();
    // The number of the saved client; empty while nothing was saved.
    const QString& Result() const { return m_result; }

    // After every save of an existing record (also when moving): the data module reloads the
    // current client and the main window rewrites its list entry.
    std::function<void()> afterSave;
    // Passed to CreateClientFiles.
    CreatedFileObserver createdFileObserver;

private:
    struct Row {
        QString number;
        QString name;
        uint32_t recno = 0;
    };
    void LoadRows();
    void LoadRecord(int position);
    void SaveExisting();
    bool SaveNew();
    void AskForGroupTable(const QString& number, int year);
    qint64 MasterCount() const;
    bool NumberTaken(const QString& number) const;
    bool CloseIfMasterNotEmpty();

    ClientEditorSetup m_setup;
    ClientPrompt& m_prompt;
    ClientPicker& m_picker;
    QString m_masterPath;
    std::unique_ptr<xbase::Dataset> m_master;
    std::vector<Row> m_rows;
    int m_position = -1;
    ClientFields m_fields;
    ClientFields m_original;
    QString m_result;
};

}  // namespace tavo
