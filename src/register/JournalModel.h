#pragma once

#include <QAbstractTableModel>
#include <QCache>
#include <QStringList>

#include "engine/AssetRecord.h"
#include "register/EntryTypes.h"
#include "xbase/Dataset.h"

namespace tavo {

// The columns of the journal of one entry window: headings and which of them are hidden.
struct JournalColumns {
    QStringList headings;
    QList<bool> hidden;
    int descriptionColumn = 1;
    int valueColumn = 3;
    int openingColumn = 6;
    int amountColumn = 7;
    int closingColumn = 8;
    int checkColumn = -1;  // the profit-allowance check column, -1 without one
};
JournalColumns JournalColumnsOf(EntryWindow window, int year, bool hasGroups);

// The journal: the year's asset table in physical order as the grid of an entry window shows
// it. Rows are read from the dataset when the view asks for them and kept in a small cache,
// so that a year of any size opens at once and a repaint reads only the visible rows.
class JournalModel : public QAbstractTableModel {
    Q_OBJECT
public:
    JournalModel(EntryWindow window, int year, QObject* parent = nullptr);

    // The dataset the rows come from (owned by the caller, open, in physical order).
    void SetDataset(xbase::Dataset* dataset);
    void SetHasGroups(bool hasGroups);
    // Reads the visible records anew (after a post, a delete or a change of the filter).
    void Reload();

    const JournalColumns& Columns() const { return m_columns; }
    AssetRecord Asset(int row) const;
    uint32_t RecNo(int row) const;
    // The row of a record number, -1 when it is not shown.
    int RowOf(uint32_t recno) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The text of a cell (lines joined by "\n").
    QString CellText(const AssetRecord& asset, int column) const;

private:
    const AssetRecord& Cached(int row) const;

    EntryWindow m_window;
    int m_year;
    bool m_hasGroups = false;
    JournalColumns m_columns;
    xbase::Dataset* m_dataset = nullptr;
    int m_rows = 0;
    mutable QCache<int, AssetRecord> m_cache{1024};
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
