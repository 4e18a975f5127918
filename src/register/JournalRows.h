#pragma once

#include <QCache>
#include <QObject>

#include "engine/AssetRecord.h"
#include "register/EntryTypes.h"
#include "register/JournalColumns.h"

namespace xbase {
class Dataset;
}

namespace tavo {

// The rows of the journal of an entry window: the year's asset table in physical order, as the
// entry controller keeps it and a grid shows it. A record is read when it is asked for and kept
// in a small cache, so that a year of any size opens at once and a repaint reads only the
// visible rows.
class JournalRows : public QObject {
    Q_OBJECT
public:
    JournalRows(EntryWindow window, int year, QObject* parent = nullptr);

    EntryWindow Window() const { return m_window; }
    int Year() const { return m_year; }
    void SetHasGroups(bool hasGroups);
    const JournalColumns& Columns() const { return m_columns; }

    // The dataset the rows come from (owned by the caller, open, in physical order).
    void SetDataset(xbase::Dataset* dataset);
    // Reads the visible records anew (after a post, a delete or a change of the filter).
    void Reload();

    int Count() const { return m_rows; }
    // The asset of a row; an empty record for a row outside the journal.
    AssetRecord Asset(int row) const;
    // The asset of a row of the journal (0 <= row < Count()).
    const AssetRecord& At(int row) const;
    uint32_t RecNo(int row) const;
    // The row of a record number, -1 when it is not shown.
    int RowOf(uint32_t recno) const;
    QString CellText(int row, int column) const;

signals:
    // The rows are about to be read anew, and were read anew.
    void AboutToReset();
    void Reset();
    void ColumnsChanged();

private:
    void ReadRows();

    EntryWindow m_window;
    int m_year;
    JournalColumns m_columns;
    xbase::Dataset* m_dataset = nullptr;
    int m_rows = 0;
    mutable QCache<int, AssetRecord> m_cache{1024};
};

}  // namespace tavo
