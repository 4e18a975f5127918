/*
 * Presents the group editor's rows as a read-only grid of four columns. The model keeps no copy:
 * each call reads the editor's current rows and turns the kind into text through the valuation
 * settings. Both objects are held by reference and must outlive the model, and Reload has to be
 * called once the editor's rows have changed.
 */
#include "register/models/GroupListModel.h"

#include "engine/ValuationSettings.h"

namespace tavo {

GroupListModel::GroupListModel(const GroupEditor& editor, const ValuationSettings& settings,
                               QObject* parent)
    : QAbstractTableModel(parent), m_editor(editor), m_settings(settings) {}

void GroupListModel::Reload() {
    // The empty pair is enough, since there is no data to load here; the reset makes attached
    // views discard their indexes and ask for count and cells again.
    beginResetModel();
    endResetModel();
}

int GroupListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_editor.Rows().size());
}

int GroupListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant GroupListModel::data(const QModelIndex& index, int role) const {
    // An index may be older than the editor's current rows, so the row is checked before it is
    // used for access.
    if (!index.isValid() || index.row() >= m_editor.Rows().size()) return QVariant();
    const GroupRow& g = m_editor.Rows()[index.row()];
    if (role == Qt::TextAlignmentRole)
        return int((index.column() == 0 || index.column() == 3 ? Qt::AlignRight : Qt::AlignLeft) |
                   Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return QVariant();
    switch (index.column()) {
        case 0:
            return g.number;
        case 1:
            return g.name;
        case 2: {
            const QString text = m_settings.KindText(g.kind);
            return text.isEmpty() ? QStringLiteral("---") : text;
        }
        case 3:
            return QString::number(g.srec);
        default:
            return QVariant();
    }
}

QVariant GroupListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return QVariant();
    static const char* const kHeadings[] = {"Grp. Nr.", "Gruppenbezeichnung", "Abschreibungsart",
                                            "Verb."};
    // The bound must match the heading list and the 4 in columnCount.
    if (section < 0 || section > 3) return QVariant();
    return QString::fromUtf8(kHeadings[section]);
}

}  // namespace tavo
