#pragma once

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "xbase/DbfTable.h"

namespace bench {

// The asset table of a client year: 33 fields, record length 321.
inline std::vector<xbase::FieldDef> AssetFields() {
    using xbase::FieldDef;
    return {FieldDef::Char("INVENT_NR", 5),
            FieldDef::Char("BEZEICHNUN", 30),
            FieldDef::Char("GRUPPEN_NR", 3),
            FieldDef::Char("GRUPPEN_ZE", 1),
            FieldDef::Char("FIRMA", 30),
            FieldDef::Char("ANSCHRIFT", 40),
            FieldDef::DateField("ZUG_DATUM"),
            FieldDef::DateField("INB_DATUM"),
            FieldDef::DateField("ABG_DATUM"),
            FieldDef::Numeric("NUTZDAUER", 6, 2),
            FieldDef::Numeric("REST_ND", 5, 2),
            FieldDef::Numeric("AFA_PROZ", 6, 2),
            FieldDef::Numeric("ANSCH_WERT", 12, 2),
            FieldDef::Numeric("ANSCH_OLD", 12, 2),
            FieldDef::Numeric("A_JAHR", 4, 0),
            FieldDef::Numeric("BUCHW_ALT", 12, 2),
            FieldDef::Numeric("AFA_BETRAG", 12, 2),
            FieldDef::Numeric("AFA_KUM", 12, 2),
            FieldDef::Numeric("BUCHW_NEU", 12, 2),
            FieldDef::Numeric("BUCHW_RECH", 12, 2),
            FieldDef::Numeric("REST_ABSCH", 12, 2),
            FieldDef::Numeric("SOND_ABSCH", 12, 2),
            FieldDef::Numeric("SOND_JAHR", 4, 0),
            FieldDef::Numeric("VORZ_ABSCH", 12, 2),
            FieldDef::Numeric("VORZ_PROZ", 6, 2),
            FieldDef::Numeric("VORZ_JAHR", 4, 0),
            FieldDef::Numeric("AFA_FOLGE", 12, 2),
            FieldDef::Numeric("IFB_PROZ", 2, 0),
            FieldDef::Numeric("TEILW_BETR", 12, 2),
            FieldDef::Char("CURRENCY", 3),
            FieldDef::Char("AFA_ART", 1),
            FieldDef::Char("MERKER", 1),
            FieldDef::Logical("FBIG")};
}

// One generated asset: the values both the DBF table and a comparison store get, by type in
// table order.
struct Asset {
    std::string text[9];  // C fields
    int dates[3];         // ZUG, INB, ABG as YYYYMMDD, 0 = empty
    double numbers[20];   // N fields
    bool fbig;
};

inline Asset MakeAsset(int i, std::mt19937& rng) {
    static const char* const kSuppliers[] = {"Müller GmbH",   "Apfel KG",        "Bäckerei Huber",
                                             "Ärzte Zentrum", "Zöllner & Söhne", "Office Supplies",
                                             "Österreich AG", "Weiß Maschinen"};
    Asset a;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%5d", i % 100000);
    a.text[0] = buf;
    a.text[1] = "Anlagegut Nr. " + std::to_string(i);
    std::snprintf(buf, sizeof buf, "%3d", static_cast<int>(rng() % 40) + 1);
    a.text[2] = buf;
    a.text[3] = std::string(1, static_cast<char>('1' + rng() % 7));
    a.text[4] = kSuppliers[rng() % 8];
    a.text[5] = "Hauptstraße " + std::to_string(rng() % 200) + ", 1010 Wien";
    a.text[6] = "EUR";
    a.text[7] = "L";
    const unsigned m = rng() % 10;
    a.text[8] = m == 0 ? "A" : m < 3 ? "Z" : m < 9 ? "L" : "U";
    const int year = 1995 + static_cast<int>(rng() % 30);
    a.dates[0] =
        year * 10000 + (1 + static_cast<int>(rng() % 12)) * 100 + 1 + static_cast<int>(rng() % 28);
    a.dates[1] = a.dates[0];
    a.dates[2] = a.text[8] == "A" ? 20240630 : 0;
    for (double& n : a.numbers) n = 0;
    const double value = static_cast<double>(rng() % 10000000) / 100.0;
    a.numbers[0] = 5;                                             // NUTZDAUER
    a.numbers[1] = static_cast<double>(rng() % 5);                // REST_ND
    a.numbers[2] = 20;                                            // AFA_PROZ
    a.numbers[3] = value;                                         // ANSCH_WERT
    a.numbers[6] = value / 2;                                     // BUCHW_ALT
    a.numbers[7] = static_cast<double>(rng() % 1000000) / 100.0;  // AFA_BETRAG
    a.numbers[8] = value / 2;                                     // AFA_KUM
    a.numbers[9] = value / 2 - a.numbers[7];                      // BUCHW_NEU
    a.numbers[19] = static_cast<double>(rng() % 100);             // TEILW_BETR
    a.fbig = rng() % 2 == 0;
    return a;
}

// The asset's values in the order of AssetFields(); an empty date is null.
inline std::vector<xbase::Value> AssetValues(const Asset& a) {
    static const std::vector<xbase::FieldDef> fields = AssetFields();
    std::vector<xbase::Value> values;
    values.reserve(fields.size());
    int text = 0;
    int date = 0;
    int number = 0;
    for (const xbase::FieldDef& f : fields) {
        switch (f.type) {
            case 'C':
                values.emplace_back(a.text[text++]);
                break;
            case 'D': {
                const int d = a.dates[date++];
                values.push_back(d ? xbase::Value(xbase::Date{d / 10000, d / 100 % 100, d % 100})
                                   : xbase::Value());
                break;
            }
            case 'N':
                values.emplace_back(a.numbers[number++]);
                break;
            default:
                values.emplace_back(a.fbig);
        }
    }
    return values;
}

// A plausible asset record of a table with AssetFields(); `i` makes the inventory number.
inline xbase::Record AssetRecord(const xbase::DbfTable& t, int i, std::mt19937& rng) {
    xbase::Record r = t.NewRecord();
    const std::vector<xbase::Value> values = AssetValues(MakeAsset(i, rng));
    for (size_t f = 0; f < values.size(); ++f) r.Set(static_cast<int>(f), values[f]);
    return r;
}

}  // namespace bench
