#include "reports/AssetRows.h"

#include "reports/GroupTotals.h"

namespace tavo {

namespace {

// The fields of the asset table in table order.
constexpr const char* kFields[33] = {
    "INVENT_NR",  "BEZEICHNUN", "GRUPPEN_NR", "GRUPPEN_ZE", "FIRMA",     "ANSCHRIFT",  "ZUG_DATUM",
    "INB_DATUM",  "ABG_DATUM",  "NUTZDAUER",  "REST_ND",    "AFA_PROZ",  "ANSCH_WERT", "ANSCH_OLD",
    "A_JAHR",     "BUCHW_ALT",  "AFA_BETRAG", "AFA_KUM",    "BUCHW_NEU", "BUCHW_RECH", "REST_ABSCH",
    "SOND_ABSCH", "SOND_JAHR",  "VORZ_ABSCH", "VORZ_PROZ",  "VORZ_JAHR", "AFA_FOLGE",  "IFB_PROZ",
    "TEILW_BETR", "CURRENCY",   "AFA_ART",    "MERKER",     "FBIG"};

}  // namespace

AssetRowReader::AssetRowReader(const xbase::sql::Result& result) : m_result(result) {
    for (int i = 0; i < 33; ++i) m_columns[i] = result.ColumnIndex(kFields[i]);
}

AssetRecord AssetRowReader::Read(size_t row) const {
    AssetRecord a;
    const auto text = [&](int i) {
        return m_columns[i] < 0 ? QString() : CellText(m_result, row, m_columns[i]).trimmed();
    };
    const auto number = [&](int i) {
        return m_columns[i] < 0 ? 0.0 : CellNumber(m_result, row, m_columns[i]);
    };
    const auto date = [&](int i) {
        return m_columns[i] < 0 ? xbase::Date{} : CellDate(m_result, row, m_columns[i]);
    };
    a.INVENT_NR = text(0);
    a.BEZEICHNUN = text(1);
    a.GRUPPEN_NR = m_columns[2] < 0 ? QString() : CellText(m_result, row, m_columns[2]);
    a.GRUPPEN_ZE = text(3);
    a.FIRMA = text(4);
    a.ANSCHRIFT = text(5);
    a.ZUG_DATUM = date(6);
    a.INB_DATUM = date(7);
    a.ABG_DATUM = date(8);
    a.NUTZDAUER = number(9);
    a.REST_ND = number(10);
    a.AFA_PROZ = number(11);
    a.ANSCH_WERT = number(12);
    a.ANSCH_OLD = number(13);
    a.A_JAHR = static_cast<int>(number(14));
    a.BUCHW_ALT = number(15);
    a.AFA_BETRAG = number(16);
    a.AFA_KUM = number(17);
    a.BUCHW_NEU = number(18);
    a.BUCHW_RECH = number(19);
    a.REST_ABSCH = number(20);
    a.SOND_ABSCH = number(21);
    a.SOND_JAHR = static_cast<int>(number(22));
    a.VORZ_ABSCH = number(23);
    a.VORZ_PROZ = number(24);
    a.VORZ_JAHR = static_cast<int>(number(25));
    a.AFA_FOLGE = number(26);
    a.IFB_PROZ = static_cast<int>(number(27));
    a.TEILW_BETR = number(28);
    a.CURRENCY = text(29);
    a.AFA_ART = text(30);
    a.MERKER = text(31);
    a.FBIG = m_columns[32] >= 0 && CellBool(m_result, row, m_columns[32]);
    return a;
}

QString AssetRowReader::Text(size_t row, const char* column) const {
    const int index = m_result.ColumnIndex(column);
    return index < 0 ? QString() : CellText(m_result, row, index);
}

}  // namespace tavo
