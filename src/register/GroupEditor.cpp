/*
 * Maintains the table of asset groups: selecting, adding, renaming, renumbering and deleting them.
 * Open reads the groups into m_rows, and m_current points into that list. StartNew and StartEdit
 * fill separate edit fields, the setters check and change those, and Ok writes them to the table,
 * returns to browsing and reads the list again. The number links a group to its assets, so
 * renumbering moves the assets before the group, and a group with assets can neither change its
 * kind nor be deleted. Open has to succeed before groups are read or written.
 */
#include "register/GroupEditor.h"

#include <QHash>

#include "store/FileUtil.h"
#include "store/SqlTemplate.h"
#include "store/TableUtil.h"
#include "store/UserError.h"
#include "store/UserPrompt.h"
#include "xbase/XbaseError.h"

namespace tavo {

namespace {

// Removes trailing blanks only. The leading ones belong to the padded number, and the comparisons
// and the sorting below depend on them. A field that holds no text gives an empty string.
QString Text(const xbase::Record& r, const char* field) {
    const xbase::Value v = r.Get(field);
    if (!v.IsText()) return QString();
    QString text = QString::fromStdString(v.Text());
    while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    return text;
}

// Must trim the same way as CountAssetsByGroup does for its keys, or the lookup would find no
// assets.
QString GroupKey(const QString& number) {
    return number.trimmed();
}

// The assets of every group, counted in one pass over the asset table.
QHash<QString, qint64> CountAssetsByGroup(const QString& assetPath) {
    QHash<QString, qint64> counts;
    // Without an asset table, or without the field in it, the result is empty and each group
    // counts as having no assets.
    if (!IsPlainFile(ResolvePath(assetPath))) return counts;
    auto table = xbase::DbfTable::Open(ToFsPath(assetPath), {xbase::OpenMode::ReadOnly, false});
    const int field = table->FieldIndex("GRUPPEN_NR");
    if (field < 0) return counts;
    table->ScanRaw([&](uint32_t, const char* bytes) {
        // An asterisk in the first byte marks a deleted dBASE record, which must not hold on to
        // its group.
        if (bytes[0] == '*') return;
        const xbase::Value v = table->DecodeField(bytes, field);
        if (v.IsText()) ++counts[QString::fromStdString(v.Text()).trimmed()];
    });
    return counts;
}

}  // namespace

// Has three outcomes besides a number: empty text gives an empty string, a number outside 1 to 999
// gives nullopt, and text that is no number throws. Padding to three places makes text order equal
// to number order: "  7" < " 12" < "120". 999 passes here and is refused by CheckNumber.
std::optional<QString> ParseGroupNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return QString();
    bool ok = false;
    const int number = t.toInt(&ok);
    if (!ok) throw UserError(QStringLiteral("Ungültige Zahl"));
    if (number < 1 || number > 999) return std::nullopt;
    return QStringLiteral("%1").arg(number, 3);
}

GroupEditor::GroupEditor(QString groupTablePath, QString assetTablePath, UserPrompt& prompt)
    : m_groupPath(std::move(groupTablePath)),
      m_assetPath(std::move(assetTablePath)),
      m_prompt(prompt) {}

// Close returns at once when no table is open, so an editor that was closed before or never opened
// can be destroyed as well.
GroupEditor::~GroupEditor() {
    Close();
}

// Any failure drops the half-opened table and becomes one message with the file name. An empty
// list goes straight to entering the first group.
void GroupEditor::Open() {
    try {
        m_table = std::make_unique<xbase::Dataset>(ToFsPath(m_groupPath));
        m_table->Open();
    } catch (const std::exception&) {
        m_table.reset();
        throw UserError(
            QStringLiteral("Datei (%1) konnte nicht geöffnet werden").arg(FileNameOf(m_groupPath)));
    }
    ReadRows();
    m_current = m_rows.isEmpty() ? -1 : 0;
    m_mode = Mode::Browse;
    if (m_rows.isEmpty()) StartNew();
}

void GroupEditor::Close() {
    if (!m_table) return;
    // Drops an unfinished append or edit before the table is closed.
    m_table->Cancel();
    m_table->Close();
    m_table.reset();
}

// Rebuilds the list and the asset counts from the tables. Rows and indexes held from before are no
// longer valid afterwards, so callers set m_current again.
void GroupEditor::ReadRows() {
    m_table->Refresh();
    const QHash<QString, qint64> counts = CountAssetsByGroup(m_assetPath);
    m_rows.clear();
    for (int row = 0; row < m_table->RecordCount(); ++row) {
        const xbase::Record r = m_table->RecordAt(row);
        GroupRow g;
        g.recno = m_table->RecNoAt(row);
        g.number = Text(r, "GRUPPEN_NR");
        // Compares text, which works because the numbers are padded. "999" is the number the entry
        // controller uses when there are no groups, so it is not offered for editing.
        if (g.number.isEmpty() || g.number >= QLatin1String("999")) continue;
        g.name = Text(r, "G_BE");
        g.kind = Text(r, "G_Z").trimmed();
        const xbase::Value srec = r.Get("SREC");
        g.srec = srec.IsNumber() ? static_cast<qint64>(srec.Number()) : 0;
        g.assets = counts.value(GroupKey(g.number));
        m_rows.append(g);
    }
    // Stable, so records with the same number stay in table order.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const GroupRow& a, const GroupRow& b) { return a.number < b.number; });
}

QString GroupEditor::ModeText() const {
    switch (m_mode) {
        case Mode::Browse:
            return QStringLiteral(" Gliederung auswählen ");
        case Mode::Edit:
            return QStringLiteral(" Ausgewählte Gliederung bearbeiten ");
        case Mode::New:
            return QStringLiteral(" Neue Gliederung anlegen ");
    }
    return QString();
}

// Locked outside browsing, because an edit in progress finds its record through m_current.
void GroupEditor::SetCurrent(int row) {
    if (m_mode != Mode::Browse) return;
    m_current = m_rows.isEmpty() ? -1 : std::clamp(row, 0, int(m_rows.size()) - 1);
}

// Looks at SREC only. Whether assets still use the group is checked in DeleteCurrent, where the
// user gets a message with their number.
bool GroupEditor::CanDelete() const {
    return m_mode == Mode::Browse && m_current >= 0 && m_rows[m_current].srec == 0;
}

bool GroupEditor::CanOk() const {
    return m_mode != Mode::Browse && !m_number.trimmed().isEmpty() && !m_name.trimmed().isEmpty();
}

// The kind of an existing group is fixed as soon as assets belong to it. The count is the one from
// the last ReadRows.
bool GroupEditor::KindEnabled() const {
    if (m_mode == Mode::New) return true;
    if (m_current < 0) return false;
    return m_rows[m_current].assets == 0;
}

// Counts in the table at the moment of the call, unlike the figures kept in the rows, which may be
// out of date.
qint64 GroupEditor::CountAssets(const QString& number) const {
    return CountRecords(m_assetPath, SqlFormat("(gruppen_nr = '%s')", {number}));
}

// The selected group lends its name and kind as a starting point. The number stays empty, so CanOk
// refuses until one is typed. "xxx" cannot equal a parsed number.
void GroupEditor::StartNew() {
    m_oldNumber = QStringLiteral("xxx");
    if (m_current >= 0) {
        m_name = m_rows[m_current].name;
        m_kind = m_rows[m_current].kind;
    } else {
        m_name.clear();
        m_kind = QStringLiteral("1");
    }
    m_number.clear();
    m_mode = Mode::New;
}

void GroupEditor::StartEdit() {
    if (!CanEdit()) return;
    const GroupRow& g = m_rows[m_current];
    // Kept to recognise a changed number in Ok and to let CheckNumber accept the group's own one.
    m_oldNumber = g.number;
    m_number = g.number;
    m_name = g.name;
    m_kind = g.kind;
    m_mode = Mode::Edit;
}

// Expects the padded form from ParseGroupNumber, since both comparisons are made on text. In Edit
// mode the group's own number is no duplicate.
void GroupEditor::CheckNumber(const QString& number) const {
    if (number > QLatin1String("998"))
        throw UserError(QStringLiteral("Die Gliederung darf nicht > 998 sein"));
    for (const GroupRow& g : m_rows) {
        if (g.number != number) continue;
        if (m_mode == Mode::Edit && number == m_oldNumber) continue;
        throw UserError(QStringLiteral("Die Gliederung '%1' wurde bereits vergeben").arg(number));
    }
}

// A number out of range is dropped and the previous one stays, while empty text does clear it. The
// check comes before storing, so a refused number does not reach m_number.
void GroupEditor::SetNumberText(const QString& text) {
    if (m_mode == Mode::Browse) return;
    const std::optional<QString> number = ParseGroupNumber(text);
    if (!number) return;
    if (!number->isEmpty()) CheckNumber(*number);
    m_number = *number;
}

void GroupEditor::SetName(const QString& name) {
    if (m_mode != Mode::Browse) m_name = name.left(30);
}

// Accepts a single character from "1" to "7"; anything else leaves the kind unchanged.
void GroupEditor::SetKind(const QString& kind) {
    if (m_mode == Mode::Browse || !KindEnabled()) return;
    const QString k = kind.trimmed();
    if (k.size() == 1 && k >= QLatin1String("1") && k <= QLatin1String("7")) m_kind = k;
}

void GroupEditor::WriteGroup() {
    try {
        if (m_mode == Mode::New) {
            m_table->Append();
            // Set on a new group only; editing leaves both fields as the table has them.
            m_table->SetFieldValue("G_CURR", xbase::Value("EUR"));
            m_table->SetFieldValue("SREC", xbase::Value(0));
        } else {
            // Uses the record number, because rows of the list are sorted and filtered and do not
            // match rows of the table.
            if (!m_table->GoToRecord(m_rows[m_current].recno))
                throw UserError(QStringLiteral("Die Gruppe ist nicht mehr vorhanden"));
            m_table->Edit();
        }
        m_table->SetFieldValue("GRUPPEN_NR", xbase::Value(m_number.toStdString()));
        m_table->SetFieldValue("G_BE", xbase::Value(m_name.trimmed().toStdString()));
        m_table->SetFieldValue("G_Z", xbase::Value(m_kind.toStdString()));
        m_table->Post();
    } catch (...) {
        m_table->Cancel();
        throw;
    }
}

// Moves the assets of the old number to the new one, record by record. When a record cannot
// be changed the user learns how many carry which number; the group keeps its old number, so
// running the change again moves the rest and then the group.
void GroupEditor::Renumber(const QString& oldNumber, const QString& newNumber) {
    xbase::Dataset assets(ToFsPath(m_assetPath));
    qint64 moved = 0;
    try {
        assets.Open();
        for (int row = 0; row < assets.RecordCount(); ++row) {
            const xbase::Record r = assets.RecordAt(row);
            // Compares the padded forms exactly, as the stored number keeps its leading blanks.
            if (Text(r, "GRUPPEN_NR") != oldNumber) continue;
            assets.MoveTo(row);
            assets.Edit();
            assets.SetFieldValue("GRUPPEN_NR", xbase::Value(newNumber.toStdString()));
            postAsset(assets);
            // Counted after the write, so the message reports only assets that really moved: if
            // the third of five fails, it says two moved and three left.
            ++moved;
        }
    } catch (const std::exception& e) {
        assets.Cancel();
        const QString cause = dynamic_cast<const UserError*>(&e)
                                  ? static_cast<const UserError&>(e).Message()
                                  : QString::fromStdString(e.what());
        const qint64 left = CountAssets(oldNumber);
        throw UserError(
            QStringLiteral("Die Gruppennummer wurde nicht vollständig geändert:\r\n"
                           "%1 mit '%2', %3 noch mit '%4'; die Gruppe trägt weiter '%4'.\r\n"
                           "Bitte die Änderung wiederholen, um sie abzuschließen.\r\n\r\n%5")
                .arg(RecordCountText(moved), newNumber, RecordCountText(left), oldNumber, cause));
    }
}

bool GroupEditor::Ok() {
    if (!CanOk()) return false;
    // Checked again because the number is what links assets to the group, and a duplicate would
    // merge two groups.
    CheckNumber(m_number);
    QString target = m_number;
    if (m_mode == Mode::Edit && m_number != m_oldNumber) {
        const qint64 count = CountAssets(m_oldNumber);
        if (count > 0) {
            const QString question =
                QStringLiteral("%1 : %2 %3 von '%4' nach '%5' updaten?")
                    .arg(KeyFieldCaption(QStringLiteral("GRUPPEN_NR")), QString::number(count),
                         count > 1 ? QStringLiteral("Datensätze") : QStringLiteral("Datensatz"),
                         m_oldNumber, m_number);
            // A No gives up the whole edit, including a changed name or kind.
            if (!m_prompt.AskYesNo(question)) {
                Cancel();
                return false;
            }
            // Comes before WriteGroup: if it throws, the group keeps its old number and the editor
            // stays in Edit mode, so Ok can be repeated for the rest.
            Renumber(m_oldNumber, m_number);
        }
    }
    WriteGroup();
    // Read before the mode is reset, as the selection below depends on it.
    const bool wasNew = m_mode == Mode::New;
    m_mode = Mode::Browse;
    ReadRows();
    m_current = -1;
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].number == target) m_current = i;
    // After an edit the selection moves on to the next group, so a list can be worked through; the
    // last one stays selected. A new group stays selected itself.
    if (!wasNew && m_current >= 0 && m_current + 1 < m_rows.size()) ++m_current;
    if (m_current < 0 && !m_rows.isEmpty()) m_current = 0;
    return true;
}

// Clears the edit fields but keeps m_current, so the selection returns to the group it was on.
void GroupEditor::Cancel() {
    m_mode = Mode::Browse;
    m_table->Cancel();
    m_number.clear();
    m_name.clear();
    m_kind.clear();
}

bool GroupEditor::DeleteCurrent() {
    if (!CanDelete()) return false;
    // A copy, because ReadRows below rebuilds the list this row is in.
    const GroupRow g = m_rows[m_current];
    const qint64 count = CountAssets(g.number);
    if (count > 0)
        throw UserError(QStringLiteral("Kann nicht gelöscht werden, %1 vorhanden?")
                            .arg(RecordCountText(count)));
    if (!m_prompt.AskYesNo(QStringLiteral("Datensatz [%1]  [%2] löschen?").arg(g.number, g.name)))
        return false;
    // If the record has gone in the meantime, there is nothing to delete; only the list is brought
    // up to date.
    if (!m_table->GoToRecord(g.recno)) {
        ReadRows();
        return false;
    }
    m_table->Delete();
    ReadRows();
    // The same index now holds the following group. After deleting the last of five, index 4
    // becomes 3.
    m_current = m_rows.isEmpty() ? -1 : std::min<int>(m_current, int(m_rows.size()) - 1);
    if (m_rows.isEmpty()) StartNew();
    return true;
}

// Asks only when an edit is open; a No keeps both the editor and the typed values.
bool GroupEditor::MayClose() {
    if (m_mode == Mode::Browse) return true;
    if (!m_prompt.AskYesNo(QStringLiteral("Bearbeitung der Gliederung abbrechen?"))) return false;
    Cancel();
    return true;
}

}  // namespace tavo
