/*
 * Copies query rows into AssetRecord by way of one table that pairs each field name with a member
 * pointer. The constructor looks up the position of each field in the result once, and Read then
 * uses these positions for every row. The type of the member pointer decides how a cell is
 * converted. Columns outside the table are fetched by name through Text.
 */
#include "reports/AssetRows.h"

#include <iterator>
#include <variant>

#include "reports/GroupTotals.h"

namespace tavo {

namespace {

// A field of the asset table and the member of AssetRecord it fills.
struct AssetColumn {
    const char* name;
    // std::visit picks the CellInto overload by the alternative held here, so a new member type
    // needs both an alternative in this list and an overload there.
    std::variant<QString AssetRecord::*, xbase::Date AssetRecord::*, double AssetRecord::*,
                 int AssetRecord::*, bool AssetRecord::*>
        member;
    bool keepBlanks = false;  // texts are trimmed, the group number keeps its alignment
};

// The fields of the asset table in table order.
const AssetColumn kColumns[] = {
    {"INVENT_NR", &AssetRecord::INVENT_NR},
    {"BEZEICHNUN", &AssetRecord::BEZEICHNUN},
    {"GRUPPEN_NR", &AssetRecord::GRUPPEN_NR, true},
    {"GRUPPEN_ZE", &AssetRecord::GRUPPEN_ZE},
    {"FIRMA", &AssetRecord::FIRMA},
    {"ANSCHRIFT", &AssetRecord::ANSCHRIFT},
    {"ZUG_DATUM", &AssetRecord::ZUG_DATUM},
    {"INB_DATUM", &AssetRecord::INB_DATUM},
    {"ABG_DATUM", &AssetRecord::ABG_DATUM},
    {"NUTZDAUER", &AssetRecord::NUTZDAUER},
    {"REST_ND", &AssetRecord::REST_ND},
    {"AFA_PROZ", &AssetRecord::AFA_PROZ},
    {"ANSCH_WERT", &AssetRecord::ANSCH_WERT},
    {"ANSCH_OLD", &AssetRecord::ANSCH_OLD},
    {"A_JAHR", &AssetRecord::A_JAHR},
    {"BUCHW_ALT", &AssetRecord::BUCHW_ALT},
    {"AFA_BETRAG", &AssetRecord::AFA_BETRAG},
    {"AFA_KUM", &AssetRecord::AFA_KUM},
    {"BUCHW_NEU", &AssetRecord::BUCHW_NEU},
    {"BUCHW_RECH", &AssetRecord::BUCHW_RECH},
    {"REST_ABSCH", &AssetRecord::REST_ABSCH},
    {"SOND_ABSCH", &AssetRecord::SOND_ABSCH},
    {"SOND_JAHR", &AssetRecord::SOND_JAHR},
    {"VORZ_ABSCH", &AssetRecord::VORZ_ABSCH},
    {"VORZ_PROZ", &AssetRecord::VORZ_PROZ},
    {"VORZ_JAHR", &AssetRecord::VORZ_JAHR},
    {"AFA_FOLGE", &AssetRecord::AFA_FOLGE},
    {"IFB_PROZ", &AssetRecord::IFB_PROZ},
    {"TEILW_BETR", &AssetRecord::TEILW_BETR},
    {"CURRENCY", &AssetRecord::CURRENCY},
    {"AFA_ART", &AssetRecord::AFA_ART},
    {"MERKER", &AssetRecord::MERKER},
    {"FBIG", &AssetRecord::FBIG},
};
// m_columns has kColumnCount entries and runs parallel to kColumns by index, so a field added to
// the table needs the constant raised with it.
static_assert(std::size(kColumns) == AssetRowReader::kColumnCount);

// One cell into the member of its type.
struct CellInto {
    AssetRecord& a;
    const xbase::sql::Result& result;
    size_t row;
    int column;
    bool keepBlanks;

    void operator()(QString AssetRecord::*m) const {
        const QString text = CellText(result, row, column);
        // A text cell "Pump " becomes "Pump", while a group number " 10" keeps its leading blank
        // and so still matches the group number as stored.
        a.*m = keepBlanks ? text : text.trimmed();
    }
    void operator()(xbase::Date AssetRecord::*m) const { a.*m = CellDate(result, row, column); }
    void operator()(double AssetRecord::*m) const { a.*m = CellNumber(result, row, column); }
    void operator()(int AssetRecord::*m) const {
        // The cast cuts decimals off without rounding: 4.9 becomes 4.
        a.*m = static_cast<int>(CellNumber(result, row, column));
    }
    void operator()(bool AssetRecord::*m) const { a.*m = CellBool(result, row, column); }
};

}  // namespace

// Keeps a reference to the result, which must outlive the reader.
AssetRowReader::AssetRowReader(const xbase::sql::Result& result) : m_result(result) {
    for (size_t i = 0; i < kColumnCount; ++i) m_columns[i] = result.ColumnIndex(kColumns[i].name);
}

AssetRecord AssetRowReader::Read(size_t row) const {
    AssetRecord a;  // a field without its column keeps its empty value
    for (size_t i = 0; i < kColumnCount; ++i) {
        // A negative position marks a field the query did not select, so a short column list is no
        // error.
        if (m_columns[i] < 0) continue;
        std::visit(CellInto{a, m_result, row, m_columns[i], kColumns[i].keepBlanks},
                   kColumns[i].member);
    }
    return a;
}

// Looks the name up on each call and returns the text untrimmed, unlike most texts from Read.
QString AssetRowReader::Text(size_t row, const char* column) const {
    const int index = m_result.ColumnIndex(column);
    return index < 0 ? QString() : CellText(m_result, row, index);
}

}  // namespace tavo
