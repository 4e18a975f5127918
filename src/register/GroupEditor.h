#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "xbase/Dataset.h"

namespace tavo {

class UserPrompt;

// One group of the group editor's grid.
struct GroupRow {
    uint32_t recno = 0;
    QString number;     // GRUPPEN_NR, "%3d"
    QString name;       // G_BE
    QString kind;       // G_Z
    qint64 srec = 0;    // SREC as stored
    qint64 assets = 0;  // the assets of the group counted in the asset table
};

// A typed group number: a whole number 1 to 999 as "%3d"; nothing for any other number (the
// field keeps its value). Throws UserError "Ungültige Zahl" for text that is no number.
std::optional<QString> ParseGroupNumber(const QString& text);

// The group editor "Gruppe neu/bearbeiten" without its window: the groups of a year (all but
// "999"), the browse, edit and new mode, the checks of the group number, the renumbering of a
// group with its assets and the deletion of a group without assets.
class GroupEditor {
public:
    enum class Mode { Browse, Edit, New };

    GroupEditor(QString groupTablePath, QString assetTablePath, UserPrompt& prompt);
    ~GroupEditor();

    // Opens the group table (UserError "Datei (%s) konnte nicht geöffnet werden" when it
    // cannot) and reads the groups; new mode starts when there is none.
    void Open();
    void Close();

    Mode GetMode() const { return m_mode; }
    // " Gliederung auswählen ", " Ausgewählte Gliederung bearbeiten ", " Neue Gliederung anlegen "
    QString ModeText() const;
    const QList<GroupRow>& Rows() const { return m_rows; }
    int Current() const { return m_current; }
    void SetCurrent(int row);
    // The number of a row as the grid shows it, and "---" for a kind outside "1" ... "7".
    const QString& EditNumber() const { return m_number; }
    const QString& EditName() const { return m_name; }
    const QString& EditKind() const { return m_kind; }

    // Commands.
    bool CanNew() const { return m_mode == Mode::Browse; }
    bool CanEdit() const { return m_mode == Mode::Browse && !m_rows.isEmpty(); }
    bool CanDelete() const;
    bool CanOk() const;
    bool CanClose() const { return m_mode == Mode::Browse; }
    // The kind may be changed: always for a new group, otherwise only while the group has no
    // asset in the year's asset table (counted, not taken from SREC).
    bool KindEnabled() const;

    void StartNew();
    void StartEdit();
    // A typed number (see ParseGroupNumber), then checked: above 998 or taken by another
    // group is refused (UserError) and nothing is stored.
    void SetNumberText(const QString& text);
    void SetName(const QString& name);
    void SetKind(const QString& kind);
    // Posts the new or edited group; a changed number moves the group's assets along after the
    // user agreed. False when the user said No (the edit is discarded).
    bool Ok();
    void Cancel();
    // Deletes the current group after the user agreed; refused (UserError with the count) while
    // it has assets. True when deleted.
    bool DeleteCurrent();
    // Closing: asks while not browsing; true when the window may close.
    bool MayClose();

    // Assets of a group in the year's asset table.
    qint64 CountAssets(const QString& number) const;

    // Posts one asset record of a renumbering (the dataset's Post; a test puts a failure here).
    std::function<void(xbase::Dataset&)> postAsset = [](xbase::Dataset& d) { d.Post(); };

private:
    void ReadRows();
    void CheckNumber(const QString& number) const;
    void Renumber(const QString& oldNumber, const QString& newNumber);
    void WriteGroup();

    QString m_groupPath;
    QString m_assetPath;
    UserPrompt& m_prompt;
    std::unique_ptr<xbase::Dataset> m_table;
    QList<GroupRow> m_rows;
    int m_current = -1;
    Mode m_mode = Mode::Browse;
    QString m_oldNumber;
    QString m_number;
    QString m_name;
    QString m_kind;
};

}  // namespace tavo
