#pragma once

#include <QString>
#include <functional>
#include <string>

#include "xbase/Value.h"

namespace tavo {

// The rules with which the year transfer turns the closing values of an asset in year Y into
// the values of year Y+1. Pure computations on the fields the rules read and write; amounts are
// rounded to the two decimals of their fields (Round2) as they are formed.

// The fields of an asset record that the year transfer reads or writes.
struct CarryRecord {
    char GRUPPEN_ZE = ' ';  // group kind "1" ... "7"
    char AFA_ART = ' ';     // 'L' linear, 'D' degressive, 'X' switched to linear
    char MERKER = ' ';
    xbase::Date ZUG_DATUM;
    double REST_ND = 0;
    double ANSCH_WERT = 0;
    double ANSCH_OLD = 0;
    double BUCHW_ALT = 0;
    double AFA_BETRAG = 0;
    double AFA_KUM = 0;
    double BUCHW_NEU = 0;
    double BUCHW_RECH = 0;
    double REST_ABSCH = 0;
    double SOND_ABSCH = 0;
    double VORZ_ABSCH = 0;
    double VORZ_PROZ = 0;
    double AFA_FOLGE = 0;
    double TEILW_BETR = 0;
    std::string CURRENCY;  // "ATS", "EUR" or empty

    bool operator==(const CarryRecord&) const = default;
};

// What the rules need to know about the transfer.
struct CarryContext {
    int year = 0;  // Y, the year that is closed
    // The business year Y (an acquisition between these days is one of year Y).
    xbase::Date yearStart;
    xbase::Date yearEnd;
    // 2 when the business-year end moves from December to a month before July: the new year
    // has only half a year of linear depreciation.
    int divisor = 1;
    // The amounts are converted from schillings to euros.
    bool toEuro = false;
};

// Amounts of a record with at most this closing value are written off at once (in the
// record's currency before any conversion).
constexpr double kRemainderLimit = 200;

// The opening of Y+1: REST_ND one year less (rounded to a whole number first, halves to the
// even neighbour, never below 0); the closing value of Y becomes the opening value.
void OpenFollowingYear(CarryRecord& r);

// Rule K, keep degressive: the degressive rate on the opening value, and the degressive amount
// of the year after as AFA_FOLGE. Buildings (kind "7") follow their schedule on the acquisition
// value instead: in the year after acquisition two thirds of VORZ_PROZ, from then on one third,
// each capped at the opening value.
void KeepDegressive(CarryRecord& r, const CarryContext& context);
// Rule S, switch to linear: AFA_ART 'X'; the opening value over the remaining life; that
// linear amount is kept in AFA_FOLGE for the years to come.
void SwitchToLinear(CarryRecord& r);
// A record switched to linear in an earlier year: the linear amount of the switch year (its
// AFA_BETRAG of Y) carries on, capped at the opening value; the year in which the remaining
// life runs out takes the rest. BUCHW_NEU = BUCHW_ALT - AFA_BETRAG.
void ContinueSwitched(CarryRecord& r);
// Rule C, the standard carry-over of a linear record, with the write-off of a small remainder
// (depreciated kinds only) and the conversion to euro.
void StandardCarryOver(CarryRecord& r, const CarryContext& context);

// The question asked for every degressive record, with its new remaining life.
QString DegressiveQuestion(double restNd);

// All of it for one record of Y that is carried into Y+1 (not for disposals): the opening,
// rule K or S for degressive records (`keepDegressive` is asked, after the opening), the
// continuation of switched ones, rule C for the others; MERKER 'L'.
void CarryForward(CarryRecord& r, const CarryContext& context,
                  const std::function<bool(const CarryRecord&)>& keepDegressive);

}  // namespace tavo
