#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "register/JournalRows.h"

namespace tavo {

// The journal grid of an entry window over the rows the entry controller keeps: the cell texts,
// the profit-allowance check column, disposals in red on grey, acquisitions of the year in blue
// and the low-value warning as the row's hint.
class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit JournalModel(const JournalRows& rows, QObject* parent = nullptr);

    const JournalRows& Rows() const { return m_rows; }
    const JournalColumns& Columns() const { return m_rows.Columns(); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const JournalRows& m_rows;
};

// The footer below the journal: one row with the same columns.
class FooterModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FooterModel(const JournalModel& journal, QObject* parent = nullptr);

    void SetTotals(const FooterTotals& totals, EntryWindow window);
    // The text of a footer cell.
    QString CellText(int column) const { return m_texts.value(column); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    const JournalModel& m_journal;
    QStringList m_texts;
};

}  // namespace tavo
