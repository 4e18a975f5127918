#pragma once

#include <QString>

#include "xbase/Value.h"

namespace tavo {

// One row of the year's asset table, field by field in table order. Texts are trimmed
// Unicode, dates empty when the field is blank, numbers as the table stores them.
struct AssetRecord {
    QString INVENT_NR;      // inventory number, right-aligned in five characters
    QString BEZEICHNUN;     // description
    QString GRUPPEN_NR;     // asset group
    QString GRUPPEN_ZE;     // group kind "1" ... "7"
    QString FIRMA;          // supplier
    QString ANSCHRIFT;      // supplier's address
    xbase::Date ZUG_DATUM;  // acquisition
    xbase::Date INB_DATUM;  // putting into service
    xbase::Date ABG_DATUM;  // disposal; empty while in use
    double NUTZDAUER = 0;   // useful life in years
    double REST_ND = 0;     // remaining useful life in whole years
    double AFA_PROZ = 0;    // linear rate in percent
    double ANSCH_WERT = 0;  // acquisition value
    double ANSCH_OLD = 0;   // acquisition value before its last change, 0 when never changed
    int A_JAHR = 0;         // year stored with ANSCH_OLD
    double BUCHW_ALT = 0;   // opening book value
    double AFA_BETRAG = 0;  // depreciation of the year
    double AFA_KUM = 0;     // accumulated depreciation
    double BUCHW_NEU = 0;   // closing book value
    double BUCHW_RECH = 0;  // computed book value (carried only)
    double REST_ABSCH = 0;  // residual book value written off at disposal
    double SOND_ABSCH = 0;  // special depreciation
    int SOND_JAHR = 0;
    double VORZ_ABSCH = 0;  // premature depreciation
    double VORZ_PROZ = 0;   // degressive rate in percent
    int VORZ_JAHR = 0;
    double AFA_FOLGE = 0;   // depreciation planned for the following year
    int IFB_PROZ = 0;       // investment allowance in percent, 0 to 99
    double TEILW_BETR = 0;  // partial-value amount (carried only)
    QString CURRENCY;       // "ATS" or "EUR"
    QString AFA_ART;        // "L" linear, "D" degressive, "X" switched to linear
    QString MERKER;         // "Z" acquisition, "U" taken over, "L" carried over, "A" disposed
    bool FBIG = false;      // counts for the profit allowance

    bool operator==(const AssetRecord&) const = default;
};

}  // namespace tavo
