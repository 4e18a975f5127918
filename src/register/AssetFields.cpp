#include "register/AssetFields.h"

#include "store/Rounding.h"

namespace tavo {

namespace {

QString Text(const xbase::Record& r, const char* field) {
    const xbase::Value v = r.Get(field);
    return v.IsText() ? QString::fromStdString(v.Text()).trimmed() : QString();
}

double Number(const xbase::Record& r, const char* field) {
    const xbase::Value v = r.Get(field);
    return v.IsNumber() ? v.Number() : 0.0;
}

xbase::Date DateOf(const xbase::Record& r, const char* field) {
    const xbase::Value v = r.Get(field);
    return v.IsDate() ? v.AsDate() : xbase::Date{};
}

xbase::Value TextValue(const QString& text) {
    return xbase::Value(text.toStdString());
}

xbase::Value DateValue(const xbase::Date& date) {
    return date.IsNull() ? xbase::Value() : xbase::Value(date);
}

}  // namespace

AssetRecord ReadAsset(const xbase::Record& r) {
    AssetRecord a;
    // The inventory number keeps its right alignment in five characters.
    const xbase::Value inv = r.Get("INVENT_NR");
    a.INVENT_NR = inv.IsText() ? QString::fromStdString(inv.Text()) : QString();
    while (a.INVENT_NR.endsWith(QLatin1Char(' '))) a.INVENT_NR.chop(1);
    a.BEZEICHNUN = Text(r, "BEZEICHNUN");
    const xbase::Value group = r.Get("GRUPPEN_NR");
    a.GRUPPEN_NR = group.IsText() ? QString::fromStdString(group.Text()) : QString();
    while (a.GRUPPEN_NR.endsWith(QLatin1Char(' '))) a.GRUPPEN_NR.chop(1);
    a.GRUPPEN_ZE = Text(r, "GRUPPEN_ZE");
    a.FIRMA = Text(r, "FIRMA");
    a.ANSCHRIFT = Text(r, "ANSCHRIFT");
    a.ZUG_DATUM = DateOf(r, "ZUG_DATUM");
    a.INB_DATUM = DateOf(r, "INB_DATUM");
    a.ABG_DATUM = DateOf(r, "ABG_DATUM");
    a.NUTZDAUER = Number(r, "NUTZDAUER");
    a.REST_ND = Number(r, "REST_ND");
    a.AFA_PROZ = Number(r, "AFA_PROZ");
    a.ANSCH_WERT = Number(r, "ANSCH_WERT");
    a.ANSCH_OLD = Number(r, "ANSCH_OLD");
    a.A_JAHR = static_cast<int>(Number(r, "A_JAHR"));
    a.BUCHW_ALT = Number(r, "BUCHW_ALT");
    a.AFA_BETRAG = Number(r, "AFA_BETRAG");
    a.AFA_KUM = Number(r, "AFA_KUM");
    a.BUCHW_NEU = Number(r, "BUCHW_NEU");
    a.BUCHW_RECH = Number(r, "BUCHW_RECH");
    a.REST_ABSCH = Number(r, "REST_ABSCH");
    a.SOND_ABSCH = Number(r, "SOND_ABSCH");
    a.SOND_JAHR = static_cast<int>(Number(r, "SOND_JAHR"));
    a.VORZ_ABSCH = Number(r, "VORZ_ABSCH");
    a.VORZ_PROZ = Number(r, "VORZ_PROZ");
    a.VORZ_JAHR = static_cast<int>(Number(r, "VORZ_JAHR"));
    a.AFA_FOLGE = Number(r, "AFA_FOLGE");
    a.IFB_PROZ = static_cast<int>(Number(r, "IFB_PROZ"));
    a.TEILW_BETR = Number(r, "TEILW_BETR");
    a.CURRENCY = Text(r, "CURRENCY");
    a.AFA_ART = Text(r, "AFA_ART");
    a.MERKER = Text(r, "MERKER");
    const xbase::Value fbig = r.Get("FBIG");
    a.FBIG = fbig.IsBool() && fbig.Bool();
    return a;
}

void WriteAsset(xbase::Dataset& t, const AssetRecord& a) {
    t.SetFieldValue("INVENT_NR", TextValue(a.INVENT_NR));
    t.SetFieldValue("BEZEICHNUN", TextValue(a.BEZEICHNUN));
    t.SetFieldValue("GRUPPEN_NR", TextValue(a.GRUPPEN_NR));
    t.SetFieldValue("GRUPPEN_ZE", TextValue(a.GRUPPEN_ZE));
    t.SetFieldValue("FIRMA", TextValue(a.FIRMA));
    t.SetFieldValue("ANSCHRIFT", TextValue(a.ANSCHRIFT));
    t.SetFieldValue("ZUG_DATUM", DateValue(a.ZUG_DATUM));
    t.SetFieldValue("INB_DATUM", DateValue(a.INB_DATUM));
    t.SetFieldValue("ABG_DATUM", DateValue(a.ABG_DATUM));
    t.SetFieldValue("NUTZDAUER", xbase::Value(Round2(a.NUTZDAUER)));
    t.SetFieldValue("REST_ND", xbase::Value(Round2(a.REST_ND)));
    t.SetFieldValue("AFA_PROZ", xbase::Value(Round2(a.AFA_PROZ)));
    t.SetFieldValue("ANSCH_WERT", xbase::Value(Round2(a.ANSCH_WERT)));
    t.SetFieldValue("ANSCH_OLD", xbase::Value(Round2(a.ANSCH_OLD)));
    t.SetFieldValue("A_JAHR", xbase::Value(a.A_JAHR));
    t.SetFieldValue("BUCHW_ALT", xbase::Value(Round2(a.BUCHW_ALT)));
    t.SetFieldValue("AFA_BETRAG", xbase::Value(Round2(a.AFA_BETRAG)));
    t.SetFieldValue("AFA_KUM", xbase::Value(Round2(a.AFA_KUM)));
    t.SetFieldValue("BUCHW_NEU", xbase::Value(Round2(a.BUCHW_NEU)));
    t.SetFieldValue("BUCHW_RECH", xbase::Value(Round2(a.BUCHW_RECH)));
    t.SetFieldValue("REST_ABSCH", xbase::Value(Round2(a.REST_ABSCH)));
    t.SetFieldValue("SOND_ABSCH", xbase::Value(Round2(a.SOND_ABSCH)));
    t.SetFieldValue("SOND_JAHR", xbase::Value(a.SOND_JAHR));
    t.SetFieldValue("VORZ_ABSCH", xbase::Value(Round2(a.VORZ_ABSCH)));
    t.SetFieldValue("VORZ_PROZ", xbase::Value(Round2(a.VORZ_PROZ)));
    t.SetFieldValue("VORZ_JAHR", xbase::Value(a.VORZ_JAHR));
    t.SetFieldValue("AFA_FOLGE", xbase::Value(Round2(a.AFA_FOLGE)));
    t.SetFieldValue("IFB_PROZ", xbase::Value(a.IFB_PROZ));
    t.SetFieldValue("TEILW_BETR", xbase::Value(Round2(a.TEILW_BETR)));
    t.SetFieldValue("CURRENCY", TextValue(a.CURRENCY));
    t.SetFieldValue("AFA_ART", TextValue(a.AFA_ART));
    t.SetFieldValue("MERKER", TextValue(a.MERKER));
    t.SetFieldValue("FBIG", xbase::Value(a.FBIG));
}

}  // namespace tavo
