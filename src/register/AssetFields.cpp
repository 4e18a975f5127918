#include "register/AssetFields.h"

#include "store/Rounding.h"

namespace tavo {

namespace {

// The fields of an asset record by their type: read and written from the same lists.
template <typename T>
struct Field {
    const char* name;
    T AssetRecord::*member;
};

// The numbers right-aligned in their fields keep their leading blanks.
constexpr Field<QString> kAlignedTexts[] = {
    {"INVENT_NR", &AssetRecord::INVENT_NR},
    {"GRUPPEN_NR", &AssetRecord::GRUPPEN_NR},
};
constexpr Field<QString> kTexts[] = {
    {"BEZEICHNUN", &AssetRecord::BEZEICHNUN}, {"GRUPPEN_ZE", &AssetRecord::GRUPPEN_ZE},
    {"FIRMA", &AssetRecord::FIRMA},           {"ANSCHRIFT", &AssetRecord::ANSCHRIFT},
    {"CURRENCY", &AssetRecord::CURRENCY},     {"AFA_ART", &AssetRecord::AFA_ART},
    {"MERKER", &AssetRecord::MERKER},
};
constexpr Field<xbase::Date> kDates[] = {
    {"ZUG_DATUM", &AssetRecord::ZUG_DATUM},
    {"INB_DATUM", &AssetRecord::INB_DATUM},
    {"ABG_DATUM", &AssetRecord::ABG_DATUM},
};
// Amounts, lives and rates, stored with two decimals.
constexpr Field<double> kAmounts[] = {
    {"NUTZDAUER", &AssetRecord::NUTZDAUER},   {"REST_ND", &AssetRecord::REST_ND},
    {"AFA_PROZ", &AssetRecord::AFA_PROZ},     {"ANSCH_WERT", &AssetRecord::ANSCH_WERT},
    {"ANSCH_OLD", &AssetRecord::ANSCH_OLD},   {"BUCHW_ALT", &AssetRecord::BUCHW_ALT},
    {"AFA_BETRAG", &AssetRecord::AFA_BETRAG}, {"AFA_KUM", &AssetRecord::AFA_KUM},
    {"BUCHW_NEU", &AssetRecord::BUCHW_NEU},   {"BUCHW_RECH", &AssetRecord::BUCHW_RECH},
    {"REST_ABSCH", &AssetRecord::REST_ABSCH}, {"SOND_ABSCH", &AssetRecord::SOND_ABSCH},
    {"VORZ_ABSCH", &AssetRecord::VORZ_ABSCH}, {"VORZ_PROZ", &AssetRecord::VORZ_PROZ},
    {"AFA_FOLGE", &AssetRecord::AFA_FOLGE},   {"TEILW_BETR", &AssetRecord::TEILW_BETR},
};
constexpr Field<int> kWholeNumbers[] = {
    {"A_JAHR", &AssetRecord::A_JAHR},
    {"SOND_JAHR", &AssetRecord::SOND_JAHR},
    {"VORZ_JAHR", &AssetRecord::VORZ_JAHR},
    {"IFB_PROZ", &AssetRecord::IFB_PROZ},
};

QString TextOf(const xbase::Record& r, const char* field) {
    const xbase::Value v = r.Get(field);
    return v.IsText() ? QString::fromStdString(v.Text()) : QString();
}

double NumberOf(const xbase::Record& r, const char* field) {
    const xbase::Value v = r.Get(field);
    return v.IsNumber() ? v.Number() : 0.0;
}

xbase::Value TextValue(const QString& text) {
    return xbase::Value(text.toStdString());
}

}  // namespace

AssetRecord ReadAsset(const xbase::Record& r) {
    AssetRecord a;
    for (const auto& [name, member] : kAlignedTexts) {
        QString& text = a.*member;
        text = TextOf(r, name);
        while (text.endsWith(QLatin1Char(' '))) text.chop(1);
    }
    for (const auto& [name, member] : kTexts) a.*member = TextOf(r, name).trimmed();
    for (const auto& [name, member] : kDates) {
        const xbase::Value v = r.Get(name);
        a.*member = v.IsDate() ? v.AsDate() : xbase::Date{};
    }
    for (const auto& [name, member] : kAmounts) a.*member = NumberOf(r, name);
    for (const auto& [name, member] : kWholeNumbers)
        a.*member = static_cast<int>(NumberOf(r, name));
    const xbase::Value fbig = r.Get("FBIG");
    a.FBIG = fbig.IsBool() && fbig.Bool();
    return a;
}

void WriteAsset(xbase::Dataset& t, const AssetRecord& a) {
    for (const auto& [name, member] : kAlignedTexts) t.SetFieldValue(name, TextValue(a.*member));
    for (const auto& [name, member] : kTexts) t.SetFieldValue(name, TextValue(a.*member));
    for (const auto& [name, member] : kDates) {
        const xbase::Date& date = a.*member;
        t.SetFieldValue(name, date.IsNull() ? xbase::Value() : xbase::Value(date));
    }
    for (const auto& [name, member] : kAmounts)
        t.SetFieldValue(name, xbase::Value(Round2(a.*member)));
    for (const auto& [name, member] : kWholeNumbers) t.SetFieldValue(name, xbase::Value(a.*member));
    t.SetFieldValue("FBIG", xbase::Value(a.FBIG));
}

}  // namespace tavo
