/*
 * Turns the journal rows and the footer totals into what two grids display. The journal model
 * follows the signals of JournalRows and reads texts, colours and hints from it on demand, while
 * the footer model stores its finished texts and takes its column count from the journal model.
 */
#include "register/models/JournalModel.h"

#include <QColor>

#include "register/LowValueLimit.h"

namespace tavo {

JournalModel::JournalModel(const JournalRows& rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows) {
    // The two signals bracket the change of the row count, as Qt requires of a model reset. The
    // rows are only referenced, so they must outlive the model.
    connect(&rows, &JournalRows::AboutToReset, this, [this] { beginResetModel(); });
    connect(&rows, &JournalRows::Reset, this, [this] { endResetModel(); });
    connect(&rows, &JournalRows::ColumnsChanged, this,
            [this] { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); });
}

int JournalModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.Count();
}

int JournalModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Columns().headings.size());
}

QVariant JournalModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.Count()) return QVariant();
    const int column = index.column();
    // Without a check column checkColumn is -1, which no valid index can equal, so every column is
    // then treated as text.
    const bool checkColumn = column == Columns().checkColumn;
    switch (role) {
        case Qt::DisplayRole:
            if (checkColumn) return QVariant();
            return m_rows.CellText(index.row(), column);
        case Qt::CheckStateRole:
            // An invalid value keeps the view from drawing a check box in the text columns.
            if (!checkColumn) return QVariant();
            return m_rows.At(index.row()).FBIG ? Qt::Checked : Qt::Unchecked;
        case Qt::TextAlignmentRole:
            // The footer uses the same boundary of column 3, which keeps the totals aligned with
            // the figures above them.
            if (column >= 3) return int(Qt::AlignRight | Qt::AlignVCenter);
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        case Qt::ForegroundRole: {
            const AssetRecord& a = m_rows.At(index.row());
            // Disposal is tested first, so an asset that also carries the marker Z is shown red,
            // not blue.
            if (!a.ABG_DATUM.IsNull()) return QColor(Qt::red);
            if (a.MERKER.trimmed() == QLatin1String("Z")) return QColor(Qt::blue);
            return QVariant();
        }
        case Qt::BackgroundRole:
            if (!m_rows.At(index.row()).ABG_DATUM.IsNull()) return QColor(192, 192, 192);
            return QVariant();
        case Qt::ToolTipRole: {
            // The journal's year stands in for a missing acquisition date when the limit is
            // chosen.
            const QString warning = LowValueWarning(m_rows.At(index.row()), m_rows.Year());
            return warning.isEmpty() ? QVariant() : QVariant(warning);
        }
        default:
            return QVariant();
    }
}

QVariant JournalModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const QStringList& headings = Columns().headings;
    if (orientation != Qt::Horizontal || section < 0 || section >= headings.size())
        return QVariant();
    if (role == Qt::DisplayRole) return headings[section];
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter | Qt::TextWordWrap);
    return QVariant();
}

// ---- footer -------------------------------------------------------------------------------------

FooterModel::FooterModel(const JournalModel& journal, QObject* parent)
    : QAbstractTableModel(parent), m_journal(journal) {}

void FooterModel::SetTotals(const FooterTotals& totals, EntryWindow window) {
    beginResetModel();
    // The texts are laid out for the columns the journal has at this moment and stay as they are
    // until the next call.
    m_texts = FooterTexts(m_journal.Columns(), totals, window);
    endResetModel();
}

int FooterModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

int FooterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_journal.columnCount();
}

QVariant FooterModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return QVariant();
    // value() yields an empty string for a column without a text, which also covers the time
    // before the first SetTotals.
    if (role == Qt::DisplayRole) return m_texts.value(index.column());
    if (role == Qt::TextAlignmentRole)
        return int((index.column() >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return QVariant();
}

}  // namespace tavo
