#pragma once

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>

#include "engine/YearCalendar.h"

namespace tavo {

// The two kinds of year selector: the main window's (TFrYEAR) and the dialogs' (TFrYEAR9).
// They differ in the business-year dates and in a few table-name operations.
enum class YearFrameKind { Main, Dialog };

// The business-year dates of a selected year. YearEnd and ClosingDate stand for the last
// instant of their day (23:59:59.999), the others for the start of their day.
struct SelectorDates {
    QDate yearStart;
    QDate closingDate;  // end of the closing month of the year
    QDate yearEnd;
    QDate entryLimit;  // the latest date an entry of the year may carry
};

// The dates of year `year` for a client with closing month `bilMon` (12 when not a month) and
// change year `changeYear` (0 when never changed).
//  Main:   YearStart is 1 January up to the change year (the years before the change were
//          calendar years), otherwise the first day of the month eleven months before the
//          closing month; YearEnd is 31 December before the change year, otherwise the end of
//          the closing month; EntryLimit the earlier of YearEnd and today.
//  Dialog: YearStart is always the first day of the month eleven months before the closing
//          month; YearEnd as above; EntryLimit the earlier of ClosingDate and today.
SelectorDates ComputeSelectorDates(YearFrameKind kind, int year, int bilMon, int changeYear,
                                   const QDate& today);

// The list of a year selector: the business years for which the client directory holds both
// the group table and the asset table, newest first, with the selected year and everything
// derived from it (table names, currency, business-year dates).
class YearList {
public:
    explicit YearList(YearFrameKind kind = YearFrameKind::Main) : m_kind(kind) {}

    YearFrameKind Kind() const { return m_kind; }

    // Kind letter of the tables ('A' by default; every window of this program sets 'F').
    QChar Art() const { return m_art; }
    void SetArt(QChar art) { m_art = art; }
    const QString& FNr() const { return m_fnr; }
    void SetFNr(const QString& number) { m_fnr = number; }
    // The directory searched for the year tables (data root + client number + "/").
    const QString& ClientDirectory() const { return m_clientDir; }
    void SetClientDirectory(const QString& dir);
    // Entries show the currency of their year.
    bool CurrencyDisplay() const { return m_currencyDisplay; }
    void SetCurrencyDisplay(bool on) { m_currencyDisplay = on; }
    int ChangeYear() const { return m_changeYear; }
    void SetChangeYear(int year) { m_changeYear = year; }
    int BilMon() const { return m_bilMon; }
    void SetBilMon(int month) { m_bilMon = month; }
    // The year to select at the next fill; it stays set, so later fills keep that year
    // selected while it exists. 0: the current system year for an empty list, else the year
    // selected so far. A year that is not listed (e.g. -1) selects the newest.
    int DefYear() const { return m_defYear; }
    void SetDefYear(int year) { m_defYear = year; }
    // The day the dates are computed for (today unless set).
    void SetToday(const QDate& today) { m_today = today; }
    QDate Today() const;

    // Rebuilds the list from the client directory, from the year after the current system
    // year down to 1980. A client without any year gets the (empty) tables of the current
    // system year, which are then listed; when they cannot be created, UserError names the
    // reason and the list stays empty. Errors of the table names (client number) propagate.
    void Fill();
    // Whether Fill may create the tables of the current year (not on a data root that may only
    // be read: the list then stays empty).
    bool MayCreateTables() const { return m_mayCreate; }
    void SetMayCreateTables(bool on) { m_mayCreate = on; }
    // Empties the list and forgets the client directory (no client).
    void Clear();

    const QStringList& Entries() const { return m_entries; }
    int Count() const { return static_cast<int>(m_entries.size()); }
    int SelectedIndex() const { return m_selected; }
    // Selects an entry (the user's choice); out-of-range indexes are ignored.
    void SetSelectedIndex(int index);
    // The list can be opened: more than one entry.
    bool Enabled() const { return m_entries.size() > 1; }
    // "nur 2026" for one year, "2026 - 2027" for more; empty for none.
    QString RangeLabel() const;
    // "nur 2026" for one year, " von 2026 bis 2027 " for more.
    QString RangeHint() const;

    // The selected year: the first four characters of the trimmed entry; 0 when the list is
    // empty.
    int Year() const;
    QString YearStr() const { return QString::number(Year()); }
    int MinYear() const { return m_minYear; }
    int MaxYear() const { return m_maxYear; }
    bool IsSingleYear() const { return m_minYear == m_maxYear; }

    // The currency of the selected entry (its last three characters), empty when the list is
    // disabled (a single year) or the currency display is off. Throws UserError
    // "Ungültige Währungsangabe [...]" for anything but "ATS" and "EUR".
    QString YearCurrency() const;

    // The entry of a year: " 2026  EUR" with currency display, " 2026" without.
    QString EntryOf(int year) const;

    // Table file names of the selected year ('P' groups, 'U' assets) and of the year after it.
    QString YearTableName(QChar tableLetter) const;  // '?': all tables of the year
    QString GroupTableName() const;
    QString AssetTableName() const;
    QString NextGroupTableName() const;
    QString NextAssetTableName() const;
    QString GroupTablePath() const;
    QString AssetTablePath() const;
    // Records of the year's asset table and group table (0 when missing).
    qint64 AssetCount() const;
    qint64 GroupCount() const;

    // Business-year dates of the selected year, by the kind of the selector.
    SelectorDates Dates() const;
    QDate YearStart() const { return Dates().yearStart; }
    QDate ClosingDate() const { return Dates().closingDate; }
    QDate YearEnd() const { return Dates().yearEnd; }
    QDate EntryLimit() const { return Dates().entryLimit; }
    QString YearStartText() const;   // "dd.MM.yyyy"
    QString EntryLimitText() const;  // "dd.MM.yyyy"
    // The calendar the depreciation rules work with; `fm3` is the client's FM3 flag.
    YearCalendar Calendar(bool fm3) const;

private:
    QString NameOf(int year, QChar tableLetter) const;
    // One pass over the directory; returns whether a year was found.
    bool Scan(int defYear);

    YearFrameKind m_kind;
    QChar m_art = QLatin1Char('A');
    QString m_fnr;
    QString m_clientDir;
    bool m_currencyDisplay = true;
    int m_changeYear = 0;
    int m_bilMon = 12;
    int m_defYear = 0;
    QDate m_today;
    QStringList m_entries;
    int m_selected = -1;
    int m_minYear = 0;
    int m_maxYear = 0;
    bool m_mayCreate = true;
};

}  // namespace tavo
