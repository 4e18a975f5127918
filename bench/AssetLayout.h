#pragma once

#include <random>
#include <string>
#include <vector>

#include "xbase/DbfTable.h"

namespace bench {

// The asset table of a client year: 33 fields, record length 321.
inline std::vector<xbase::FieldDef> AssetFields() {
    using xbase::FieldDef;
    return {FieldDef::Char("INVENT_NR", 5),       FieldDef::Char("BEZEICHNUN", 30),
            FieldDef::Char("GRUPPEN_NR", 3),      FieldDef::Char("GRUPPEN_ZE", 1),
            FieldDef::Char("FIRMA", 30),          FieldDef::Char("ANSCHRIFT", 40),
            FieldDef::DateField("ZUG_DATUM"),     FieldDef::DateField("INB_DATUM"),
            FieldDef::DateField("ABG_DATUM"),     FieldDef::Numeric("NUTZDAUER", 6, 2),
            FieldDef::Numeric("REST_ND", 5, 2),   FieldDef::Numeric("AFA_PROZ", 6, 2),
            FieldDef::Numeric("ANSCH_WERT", 12, 2), FieldDef::Numeric("ANSCH_OLD", 12, 2),
            FieldDef::Numeric("A_JAHR", 4, 0),    FieldDef::Numeric("BUCHW_ALT", 12, 2),
            FieldDef::Numeric("AFA_BETRAG", 12, 2), FieldDef::Numeric("AFA_KUM", 12, 2),
            FieldDef::Numeric("BUCHW_NEU", 12, 2), FieldDef::Numeric("BUCHW_RECH", 12, 2),
            FieldDef::Numeric("REST_ABSCH", 12, 2), FieldDef::Numeric("SOND_ABSCH", 12, 2),
            FieldDef::Numeric("SOND_JAHR", 4, 0), FieldDef::Numeric("VORZ_ABSCH", 12, 2),
            FieldDef::Numeric("VORZ_PROZ", 6, 2), FieldDef::Numeric("VORZ_JAHR", 4, 0),
            FieldDef::Numeric("AFA_FOLGE", 12, 2), FieldDef::Numeric("IFB_PROZ", 2, 0),
            FieldDef::Numeric("TEILW_BETR", 12, 2), FieldDef::Char("CURRENCY", 3),
            FieldDef::Char("AFA_ART", 1),         FieldDef::Char("MERKER", 1),
            FieldDef::Logical("FBIG")};
}

// A plausible asset record; `i` makes the inventory number.
inline xbase::Record AssetRecord(const xbase::DbfTable& t, int i, std::mt19937& rng) {
    xbase::Record r = t.NewRecord();
    static const char* kMerker = "ZULA";
    r.Set("INVENT_NR", std::to_string(i % 100000));
    r.Set("BEZEICHNUN", "Anlagegut Nr. " + std::to_string(i));
    r.Set("GRUPPEN_NR", std::string("  ") + std::to_string(i % 10));
    r.Set("GRUPPEN_ZE", std::string("1"));
    r.Set("ZUG_DATUM", xbase::Date{2015 + static_cast<int>(rng() % 11), 1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28)});
    r.Set("NUTZDAUER", 5.0);
    r.Set("AFA_PROZ", 20.0);
    r.Set("ANSCH_WERT", static_cast<double>(rng() % 10000000) / 100.0);
    r.Set("AFA_BETRAG", static_cast<double>(rng() % 1000000) / 100.0);
    r.Set("CURRENCY", std::string("EUR"));
    r.Set("AFA_ART", std::string("L"));
    r.Set("MERKER", std::string(1, kMerker[rng() % 4]));
    r.Set("FBIG", false);
    return r;
}

}  // namespace bench
