#pragma once

#include <QString>
#include <array>

#include "xbase/sql/Connection.h"

namespace tavo {

// The master record of one client (EAFSTAXY.DBF), copied field by field, with the values the
// windows derive from it. Text fields hold at most their field width, without trailing blanks.
struct ClientRecord {
    QString FNR, FIRMA, FIRMA_2, FIRMA_3, FNR_H, STRASSE, PLZ, ORT, TELEFON, FAX, EMAIL;
    QString E_BIC, E_IBAN, E_BEZEICH, F_BIC, F_IBAN, F_BEZEICH;
    QString FI_NR, FI_AMT, STNR, REF, UID_NR, BILAN_MON, LAST_YEAR;
    int CHANGE_Y = 0;
    QString BRU_NET, EIN_UEB, SOLL_IST, CURR;
    double KUM_PROZ = 0;
    bool M_TEILW = false, M_KONTO = false, ERI_W = false, M_GAST = false;
    double BED_PROZ = 0;
    int P_COUNT = 0;
    QString PASSW;
    std::array<bool, 10> FM{};  // FM0 ... FM9

    // Derived values.
    QString NumberAndName;  // FNR + " " + FIRMA, at most 34 characters
    QString PostalTown;     // PLZ + " " + ORT, at most 20 characters
    int ClosingMonth = 12;  // BILAN_MON; 12 when empty or not a month
    QString PositiveResultCaption = QStringLiteral("Gewinn");
    QString NegativeResultCaption = QStringLiteral("Verlust");

    // Fills the record from row `row` of a "SELECT * FROM EAFSTAXY.DBF" result. Fields the
    // result does not have (an older layout) keep their empty value.
    static ClientRecord FromResult(const xbase::sql::Result& result, size_t row);
    // Computes the derived values from the fields.
    void Derive();
};

}  // namespace tavo
