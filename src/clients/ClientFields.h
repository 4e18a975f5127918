#pragma once

#include <QList>
#include <QString>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "xbase/DbfTable.h"

namespace tavo {

// The fields of a client-master record that the client editor shows or sets, with the values a
// new client gets and the rules every save applies. The client master is shared with the
// sibling product, so a record keeps every other field as it is.
class ClientFields {
public:
    // The field names, in the order of the master's layout.
    static const std::vector<std::string>& Names();

    // Every field at its new-client value: empty texts, zero numbers, false flags, and
    // FNR `number`, LAST_YEAR and the currency by `currentYear` ("EUR" after 2001, else "ATS"),
    // BILAN_MON "12", BRU_NET "N", EIN_UEB "E", SOLL_IST "0".
    static ClientFields NewClient(const QString& number, int currentYear);
    // The fields of a record; a field the record's table does not have stays empty.
    static ClientFields FromRecord(const xbase::Record& record);

    const xbase::Value& Get(std::string_view field) const;
    void Set(std::string_view field, const xbase::Value& value);
    // A text field as shown: empty for an empty field.
    QString Text(std::string_view field) const;
    void SetText(std::string_view field, const QString& text);

    // The rules of every save: an empty BILAN_MON becomes "12", CURR "EUR", BRU_NET "N",
    // EIN_UEB "E", SOLL_IST "0"; a UID_NR of ten characters or fewer is cleared; with EIN_UEB
    // "U" M_GAST becomes false and KUM_PROZ and BED_PROZ 0.
    void ApplySaveRules();
    // An empty CURR gets the currency by the current year (an existing client opened for
    // editing).
    void DefaultCurrency(int currentYear);

    // Puts the fields into a record of the client master: all of them, or with `original` only
    // those whose value differs from it. Throws ValueError for a value the field cannot hold.
    void WriteTo(xbase::Record& record, const ClientFields* original = nullptr) const;

    bool operator==(const ClientFields& other) const = default;

private:
    std::map<std::string, xbase::Value, std::less<>> m_values;
};

// The items of the closing-month list: the stored values " 1" ... " 9", "10", "11", "12" with
// the month names "Jänner" ... "Dezember".
QList<std::pair<QString, QString>> ClosingMonthItems();
// The first years of a new client: the current year and the three before it, newest first.
QList<int> FirstYearChoices(int currentYear);

}  // namespace tavo
