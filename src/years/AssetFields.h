#pragma once

#include <string_view>

#include "engine/AssetRecord.h"
#include "xbase/DbfTable.h"
#include "years/FollowingYear.h"

namespace tavo {

// The table has exactly the fields of the current asset layout (names, types, widths), so that
// its records can be copied byte for byte into a table created with that layout.
bool HasCurrentAssetLayout(const xbase::DbfTable& table);

// The fields of the asset table in the record bytes of one open table: the year management
// reads and writes the records raw, field by field, instead of decoding every field.
class AssetFields {
public:
    // Throws XbaseError naming the first field of the asset layout the table lacks.
    explicit AssetFields(const xbase::DbfTable& table);

    // The fields the year transfer works on.
    CarryRecord ReadCarry(const char* record) const;
    // Writes the fields of `after` that differ from `before` into the record bytes.
    void WriteCarry(char* record, const CarryRecord& before, const CarryRecord& after) const;

    // The whole record.
    AssetRecord Read(const char* record) const;
    void Write(char* record, const AssetRecord& asset) const;

    // A number field; blanks read as 0. Throws XbaseError for text that is not a number.
    double Number(const char* record, int field) const;
    void SetNumber(char* record, int field, double value) const;
    xbase::Date DateOf(const char* record, int field) const;
    // A one-character field (blank when empty).
    char Letter(const char* record, int field) const { return record[Offset(field)]; }
    int Offset(int field) const { return m_table.Fields()[static_cast<size_t>(field)].offset; }
    int Width(int field) const { return m_table.Fields()[static_cast<size_t>(field)].length; }
    // The raw bytes of a field.
    std::string_view Raw(const char* record, int field) const {
        return {record + Offset(field), static_cast<size_t>(Width(field))};
    }

    const xbase::DbfTable& Table() const { return m_table; }

    int INVENT_NR, BEZEICHNUN, GRUPPEN_NR, GRUPPEN_ZE, FIRMA, ANSCHRIFT, ZUG_DATUM, INB_DATUM,
        ABG_DATUM, NUTZDAUER, REST_ND, AFA_PROZ, ANSCH_WERT, ANSCH_OLD, A_JAHR, BUCHW_ALT,
        AFA_BETRAG, AFA_KUM, BUCHW_NEU, BUCHW_RECH, REST_ABSCH, SOND_ABSCH, SOND_JAHR, VORZ_ABSCH,
        VORZ_PROZ, VORZ_JAHR, AFA_FOLGE, IFB_PROZ, TEILW_BETR, CURRENCY, AFA_ART, MERKER, FBIG;

private:
    int Require(std::string_view name) const;

    const xbase::DbfTable& m_table;
};

}  // namespace tavo
