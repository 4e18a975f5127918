#pragma once

#include "years/YearFiles.h"

namespace tavo {

class UserPrompt;
class YearStore;

// The years of a client as the year selector sees them.
struct YearSpan {
    int minYear = 0;
    int maxYear = 0;
    int selected = 0;
};

// Deleting the oldest or the newest year of a client, and all bookings of a year. Each asks
// first; the refusals are thrown as UserError.
class YearDeletion {
public:
    // `changeYear` is the client's CHANGE_Y (the year in which the business-year end moved).
    YearDeletion(ClientPaths client, int changeYear, YearStore& store, UserPrompt& prompt);

    // "&Ältestes Jahr löschen...": true when the year was deleted.
    bool DeleteOldestYear(const YearSpan& years);
    // "&Letztes Jahr löschen.. ": true when the year was deleted. The caller then sets
    // LAST_YEAR to the new newest year.
    bool DeleteNewestYear(const YearSpan& years);
    // Deletes every file of the year. When it was the year in which the business-year end
    // moved and no later year remains that was kept with that end, the client's years end in
    // December again (BILAN_MON "12", CHANGE_Y 0). A file that cannot be deleted stops it with
    // a UserError; the files deleted before stay deleted.
    void DeleteYear(int year, bool laterYearsRemain);
    // "Buchungen löschen...": empties the asset table of the year; true when done. A database
    // error is thrown.
    bool DeleteAllBookings(int year);

private:
    ClientPaths m_client;
    int m_changeYear;
    YearStore& m_store;
    UserPrompt& m_prompt;
};

}  // namespace tavo
