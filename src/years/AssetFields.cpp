#include "years/AssetFields.h"

#include <cmath>
#include <string>

#include "store/TableLayouts.h"
#include "xbase/FileNames.h"
#include "xbase/XbaseError.h"
#include "years/FastDecimal.h"

namespace tavo {

namespace {

QString TextOf(const xbase::DbfTable& table, const char* record, int field) {
    const xbase::Value v = table.DecodeField(record, field);
    return v.IsText() ? QString::fromStdString(v.Text()) : QString();
}

void SetText(const xbase::DbfTable& table, char* record, int field, const QString& text) {
    table.EncodeField(record, field, xbase::Value(text.toStdString()));
}

void SetDate(const xbase::DbfTable& table, char* record, int field, const xbase::Date& date) {
    table.EncodeField(record, field, date.IsNull() ? xbase::Value() : xbase::Value(date));
}

}  // namespace

bool HasCurrentAssetLayout(const xbase::DbfTable& table) {
    const auto& expected = LayoutFields(kAssetTableCreate);
    const auto& actual = table.Fields();
    if (actual.size() != expected.size()) return false;
    for (size_t i = 0; i < actual.size(); ++i) {
        if (!xbase::EqualsNoCase(actual[i].name, expected[i].name) ||
            actual[i].type != expected[i].type || actual[i].length != expected[i].length ||
            actual[i].decimals != expected[i].decimals)
            return false;
    }
    return true;
}

AssetFields::AssetFields(const xbase::DbfTable& table) : m_table(table) {
    INVENT_NR = Require("INVENT_NR");
    BEZEICHNUN = Require("BEZEICHNUN");
    GRUPPEN_NR = Require("GRUPPEN_NR");
    GRUPPEN_ZE = Require("GRUPPEN_ZE");
    FIRMA = Require("FIRMA");
    ANSCHRIFT = Require("ANSCHRIFT");
    ZUG_DATUM = Require("ZUG_DATUM");
    INB_DATUM = Require("INB_DATUM");
    ABG_DATUM = Require("ABG_DATUM");
    NUTZDAUER = Require("NUTZDAUER");
    REST_ND = Require("REST_ND");
    AFA_PROZ = Require("AFA_PROZ");
    ANSCH_WERT = Require("ANSCH_WERT");
    ANSCH_OLD = Require("ANSCH_OLD");
    A_JAHR = Require("A_JAHR");
    BUCHW_ALT = Require("BUCHW_ALT");
    AFA_BETRAG = Require("AFA_BETRAG");
    AFA_KUM = Require("AFA_KUM");
    BUCHW_NEU = Require("BUCHW_NEU");
    BUCHW_RECH = Require("BUCHW_RECH");
    REST_ABSCH = Require("REST_ABSCH");
    SOND_ABSCH = Require("SOND_ABSCH");
    SOND_JAHR = Require("SOND_JAHR");
    VORZ_ABSCH = Require("VORZ_ABSCH");
    VORZ_PROZ = Require("VORZ_PROZ");
    VORZ_JAHR = Require("VORZ_JAHR");
    AFA_FOLGE = Require("AFA_FOLGE");
    IFB_PROZ = Require("IFB_PROZ");
    TEILW_BETR = Require("TEILW_BETR");
    CURRENCY = Require("CURRENCY");
    AFA_ART = Require("AFA_ART");
    MERKER = Require("MERKER");
    FBIG = Require("FBIG");
}

int AssetFields::Require(std::string_view name) const {
    const int index = m_table.FieldIndex(name);
    if (index < 0)
        throw xbase::XbaseError(m_table.Path().string(),
                                "das Feld " + std::string(name) + " der Anlagentabelle fehlt");
    return index;
}

double AssetFields::Number(const char* record, int field) const {
    double value = 0;
    if (ParseFixedNumber(Raw(record, field), value)) return value;
    if (!m_table.DecodeNumber(record, field, value))
        throw xbase::XbaseError(m_table.Path().string(),
                                "Feld " + m_table.Fields()[static_cast<size_t>(field)].name +
                                    " enthält '" + std::string(Raw(record, field)) +
                                    "', das ist keine Zahl");
    return value;
}

void AssetFields::SetNumber(char* record, int field, double value) const {
    const xbase::FieldDef& f = m_table.Fields()[static_cast<size_t>(field)];
    if (f.type == 'N' && FormatFixedNumber(value, f.length, f.decimals, record + f.offset)) return;
    m_table.EncodeField(record, field, xbase::Value(value));
}

xbase::Date AssetFields::DateOf(const char* record, int field) const {
    xbase::Date date;
    if (!xbase::Date::FromDbf(Raw(record, field), date))
        throw xbase::XbaseError(m_table.Path().string(),
                                "Feld " + m_table.Fields()[static_cast<size_t>(field)].name +
                                    " enthält '" + std::string(Raw(record, field)) +
                                    "', das ist kein Datum");
    return date;
}

CarryRecord AssetFields::ReadCarry(const char* record) const {
    CarryRecord r;
    r.GRUPPEN_ZE = Letter(record, GRUPPEN_ZE);
    r.AFA_ART = Letter(record, AFA_ART);
    r.MERKER = Letter(record, MERKER);
    r.ZUG_DATUM = DateOf(record, ZUG_DATUM);
    r.REST_ND = Number(record, REST_ND);
    r.ANSCH_WERT = Number(record, ANSCH_WERT);
    r.ANSCH_OLD = Number(record, ANSCH_OLD);
    r.BUCHW_ALT = Number(record, BUCHW_ALT);
    r.AFA_BETRAG = Number(record, AFA_BETRAG);
    r.AFA_KUM = Number(record, AFA_KUM);
    r.BUCHW_NEU = Number(record, BUCHW_NEU);
    r.BUCHW_RECH = Number(record, BUCHW_RECH);
    r.REST_ABSCH = Number(record, REST_ABSCH);
    r.SOND_ABSCH = Number(record, SOND_ABSCH);
    r.VORZ_ABSCH = Number(record, VORZ_ABSCH);
    r.VORZ_PROZ = Number(record, VORZ_PROZ);
    r.AFA_FOLGE = Number(record, AFA_FOLGE);
    r.TEILW_BETR = Number(record, TEILW_BETR);
    const std::string_view currency = Raw(record, CURRENCY);
    r.CURRENCY.assign(currency.data(), currency.size());
    while (!r.CURRENCY.empty() && r.CURRENCY.back() == ' ') r.CURRENCY.pop_back();
    return r;
}

void AssetFields::WriteCarry(char* record, const CarryRecord& before,
                             const CarryRecord& after) const {
    const struct {
        double CarryRecord::*member;
        int field;
    } numbers[] = {
        {&CarryRecord::REST_ND, REST_ND},       {&CarryRecord::ANSCH_WERT, ANSCH_WERT},
        {&CarryRecord::ANSCH_OLD, ANSCH_OLD},   {&CarryRecord::BUCHW_ALT, BUCHW_ALT},
        {&CarryRecord::AFA_BETRAG, AFA_BETRAG}, {&CarryRecord::AFA_KUM, AFA_KUM},
        {&CarryRecord::BUCHW_NEU, BUCHW_NEU},   {&CarryRecord::BUCHW_RECH, BUCHW_RECH},
        {&CarryRecord::REST_ABSCH, REST_ABSCH}, {&CarryRecord::SOND_ABSCH, SOND_ABSCH},
        {&CarryRecord::VORZ_ABSCH, VORZ_ABSCH}, {&CarryRecord::VORZ_PROZ, VORZ_PROZ},
        {&CarryRecord::AFA_FOLGE, AFA_FOLGE},   {&CarryRecord::TEILW_BETR, TEILW_BETR},
    };
    for (const auto& n : numbers) {
        if (before.*n.member != after.*n.member) SetNumber(record, n.field, after.*n.member);
    }
    record[Offset(GRUPPEN_ZE)] = after.GRUPPEN_ZE;
    record[Offset(AFA_ART)] = after.AFA_ART;
    record[Offset(MERKER)] = after.MERKER;
    if (before.CURRENCY != after.CURRENCY)
        m_table.EncodeField(record, CURRENCY, xbase::Value(after.CURRENCY));
}

AssetRecord AssetFields::Read(const char* record) const {
    AssetRecord a;
    a.INVENT_NR = TextOf(m_table, record, INVENT_NR);
    a.BEZEICHNUN = TextOf(m_table, record, BEZEICHNUN);
    a.GRUPPEN_NR = TextOf(m_table, record, GRUPPEN_NR);
    a.GRUPPEN_ZE = TextOf(m_table, record, GRUPPEN_ZE);
    a.FIRMA = TextOf(m_table, record, FIRMA);
    a.ANSCHRIFT = TextOf(m_table, record, ANSCHRIFT);
    a.ZUG_DATUM = DateOf(record, ZUG_DATUM);
    a.INB_DATUM = DateOf(record, INB_DATUM);
    a.ABG_DATUM = DateOf(record, ABG_DATUM);
    a.NUTZDAUER = Number(record, NUTZDAUER);
    a.REST_ND = Number(record, REST_ND);
    a.AFA_PROZ = Number(record, AFA_PROZ);
    a.ANSCH_WERT = Number(record, ANSCH_WERT);
    a.ANSCH_OLD = Number(record, ANSCH_OLD);
    a.A_JAHR = static_cast<int>(std::lround(Number(record, A_JAHR)));
    a.BUCHW_ALT = Number(record, BUCHW_ALT);
    a.AFA_BETRAG = Number(record, AFA_BETRAG);
    a.AFA_KUM = Number(record, AFA_KUM);
    a.BUCHW_NEU = Number(record, BUCHW_NEU);
    a.BUCHW_RECH = Number(record, BUCHW_RECH);
    a.REST_ABSCH = Number(record, REST_ABSCH);
    a.SOND_ABSCH = Number(record, SOND_ABSCH);
    a.SOND_JAHR = static_cast<int>(std::lround(Number(record, SOND_JAHR)));
    a.VORZ_ABSCH = Number(record, VORZ_ABSCH);
    a.VORZ_PROZ = Number(record, VORZ_PROZ);
    a.VORZ_JAHR = static_cast<int>(std::lround(Number(record, VORZ_JAHR)));
    a.AFA_FOLGE = Number(record, AFA_FOLGE);
    a.IFB_PROZ = static_cast<int>(std::lround(Number(record, IFB_PROZ)));
    a.TEILW_BETR = Number(record, TEILW_BETR);
    a.CURRENCY = TextOf(m_table, record, CURRENCY);
    a.AFA_ART = TextOf(m_table, record, AFA_ART);
    a.MERKER = TextOf(m_table, record, MERKER);
    const xbase::Value fbig = m_table.DecodeField(record, FBIG);
    a.FBIG = fbig.IsBool() && fbig.Bool();
    return a;
}

void AssetFields::Write(char* record, const AssetRecord& a) const {
    SetText(m_table, record, INVENT_NR, a.INVENT_NR);
    SetText(m_table, record, BEZEICHNUN, a.BEZEICHNUN);
    SetText(m_table, record, GRUPPEN_NR, a.GRUPPEN_NR);
    SetText(m_table, record, GRUPPEN_ZE, a.GRUPPEN_ZE);
    SetText(m_table, record, FIRMA, a.FIRMA);
    SetText(m_table, record, ANSCHRIFT, a.ANSCHRIFT);
    SetDate(m_table, record, ZUG_DATUM, a.ZUG_DATUM);
    SetDate(m_table, record, INB_DATUM, a.INB_DATUM);
    SetDate(m_table, record, ABG_DATUM, a.ABG_DATUM);
    SetNumber(record, NUTZDAUER, a.NUTZDAUER);
    SetNumber(record, REST_ND, a.REST_ND);
    SetNumber(record, AFA_PROZ, a.AFA_PROZ);
    SetNumber(record, ANSCH_WERT, a.ANSCH_WERT);
    SetNumber(record, ANSCH_OLD, a.ANSCH_OLD);
    SetNumber(record, A_JAHR, a.A_JAHR);
    SetNumber(record, BUCHW_ALT, a.BUCHW_ALT);
    SetNumber(record, AFA_BETRAG, a.AFA_BETRAG);
    SetNumber(record, AFA_KUM, a.AFA_KUM);
    SetNumber(record, BUCHW_NEU, a.BUCHW_NEU);
    SetNumber(record, BUCHW_RECH, a.BUCHW_RECH);
    SetNumber(record, REST_ABSCH, a.REST_ABSCH);
    SetNumber(record, SOND_ABSCH, a.SOND_ABSCH);
    SetNumber(record, SOND_JAHR, a.SOND_JAHR);
    SetNumber(record, VORZ_ABSCH, a.VORZ_ABSCH);
    SetNumber(record, VORZ_PROZ, a.VORZ_PROZ);
    SetNumber(record, VORZ_JAHR, a.VORZ_JAHR);
    SetNumber(record, AFA_FOLGE, a.AFA_FOLGE);
    SetNumber(record, IFB_PROZ, a.IFB_PROZ);
    SetNumber(record, TEILW_BETR, a.TEILW_BETR);
    SetText(m_table, record, CURRENCY, a.CURRENCY);
    SetText(m_table, record, AFA_ART, a.AFA_ART);
    SetText(m_table, record, MERKER, a.MERKER);
    m_table.EncodeField(record, FBIG, xbase::Value(a.FBIG));
}

}  // namespace tavo
