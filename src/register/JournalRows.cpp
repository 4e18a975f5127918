/*
 * Serves the journal rows to the grid by position, loading an asset from the dataset on first use
 * and then answering from the cache. Changes of the dataset or its records are wrapped in
 * AboutToReset and Reset, with ReadRows between them, so that a listening model can drop its
 * indexes before the count changes.
 */
#include "register/JournalRows.h"

#include "register/AssetFields.h"
#include "xbase/Dataset.h"

namespace tavo {

JournalRows::JournalRows(EntryWindow window, int year, QObject* parent)
    : QObject(parent),
      m_window(window),
      m_year(year),
      m_columns(JournalColumnsOf(window, year, false)) {}

void JournalRows::SetHasGroups(bool hasGroups) {
    m_columns = JournalColumnsOf(m_window, m_year, hasGroups);
    emit ColumnsChanged();
}

void JournalRows::SetDataset(xbase::Dataset* dataset) {
    emit AboutToReset();
    m_dataset = dataset;
    ReadRows();
    emit Reset();
}

void JournalRows::Reload() {
    emit AboutToReset();
    if (m_dataset && m_dataset->Active()) m_dataset->Refresh();
    ReadRows();
    emit Reset();
}

void JournalRows::ReadRows() {
    // The cache is keyed by row position, not record number, so a delete or a new filter would
    // leave assets under the wrong rows if it were kept.
    m_cache.clear();
    // With no dataset or an inactive one the count is 0, and the range checks in the accessors
    // then return before m_dataset is used.
    m_rows = m_dataset && m_dataset->Active() ? m_dataset->RecordCount() : 0;
}

const AssetRecord& JournalRows::At(int row) const {
    if (AssetRecord* hit = m_cache.object(row)) return *hit;
    auto* asset = new AssetRecord(ReadAsset(m_dataset->RecordAt(row)));
    // The cache owns the record and drops the least recently used one when full. The returned
    // reference therefore lasts only until a later read evicts it or ReadRows clears the cache;
    // use Asset for a copy to keep.
    m_cache.insert(row, asset);
    return *asset;
}

AssetRecord JournalRows::Asset(int row) const {
    if (row < 0 || row >= m_rows) return AssetRecord();
    return At(row);
}

uint32_t JournalRows::RecNo(int row) const {
    if (row < 0 || row >= m_rows) return 0;
    return m_dataset->RecNoAt(row);
}

int JournalRows::RowOf(uint32_t recno) const {
    // A linear scan over the record numbers, which neither builds assets nor disturbs the cache.
    for (int row = 0; row < m_rows; ++row)
        if (m_dataset->RecNoAt(row) == recno) return row;
    return -1;
}

QString JournalRows::CellText(int row, int column) const {
    if (row < 0 || row >= m_rows) return QString();
    return JournalCellText(m_window, At(row), column);
}

}  // namespace tavo
