#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

#include "clients/LookupQuery.h"

namespace tavo {

// The rows of a lookup or choice list as texts, with the headings and alignments of its
// columns.
class LookupTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Reset(QList<LookupColumn> columns, QList<QStringList> rows);
    const QList<LookupColumn>& Columns() const { return m_columns; }
    QString Cell(int row, int column) const { return m_rows.value(row).value(column); }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<LookupColumn> m_columns;
    QList<QStringList> m_rows;
};

}  // namespace tavo
