#pragma once

#include <QString>

#include "engine/AssetRecord.h"
#include "xbase/sql/Connection.h"

namespace tavo {

// Reads asset records from query results: every field of the asset table that the result has
// a column of is copied, the others keep their empty value.
class AssetRowReader {
public:
    static constexpr size_t kColumnCount = 33;  // the fields of the asset table

    explicit AssetRowReader(const xbase::sql::Result& result);
    AssetRecord Read(size_t row) const;
    // The text of another column (e.g. G_BE), empty when absent or null.
    QString Text(size_t row, const char* column) const;

private:
    const xbase::sql::Result& m_result;
    int m_columns[kColumnCount];
};

}  // namespace tavo
