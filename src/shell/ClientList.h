#pragma once

#include <QString>
#include <QStringList>

namespace tavo {

class UserPrompt;

// The list of the client selector: one entry " [nnn] name" per client of the client master,
// sorted by number or by name, with the entry to select.
class ClientList {
public:
    // Reads the list from the client master of `dataRoot`: sorted by number when `order` is
    // "FNR" (or empty), else by name in capitals. The entry of `defaultNumber` is selected, else
    // the first. A missing data root or client master gives an empty list.
    void Load(const QString& dataRoot, const QString& order, const QString& defaultNumber);

    const QStringList& Entries() const { return m_entries; }
    // The client numbers of the entries, in list order.
    const QStringList& Numbers() const { return m_numbers; }
    // The entry to select; -1 when the list is empty.
    int SelectIndex() const { return m_selectIndex; }
    // The sort order as stored: "FNR" or the name order given.
    const QString& Order() const { return m_order; }
    // The hint of the list: " Nach "Mandantennummer" sortiert " or
    // " Nach "Mandantenbezeichnung" sortiert ".
    QString Hint() const;

    // The SELECT statement for a sort order.
    static QString Statement(const QString& order);
    // The client number of an entry: the digits among its first six characters.
    static QString NumberOfEntry(const QString& entry);
    // "[" + number + "] " + name with a leading blank.
    static QString Entry(const QString& number, const QString& name);

private:
    QStringList m_entries;
    QStringList m_numbers;
    int m_selectIndex = -1;
    QString m_order = QStringLiteral("FNR");
};

// The client master of a data root as spelled on disk; empty without a data root or when no
// client master file lies there.
QString ExistingMasterFile(const QString& dataRoot);
// True for a number that names a client directory: three digits "001" to "999".
bool IsClientDirectoryNumber(const QString& number);

// The client directory (store's ClientDirectory) + "DAT" + number + ".INI".
QString ClientIniPathOf(const QString& dataRoot, const QString& number);
// The file pattern of all year tables of a client, e.g. "F900????.DBF"; empty without number.
QString MaskAllOf(const QString& number, QChar kindLetter = QLatin1Char('F'));

// Deletes a client's data: every file of its directory, the directory, and, when the directory
// is gone or empty afterwards, its record in the client master. Returns whether the record was
// deleted.
//
// Throws UserError
//  - "Der ausgewählte Mandant wird gerade verwendet ..." when `number` is `selectedNumber`;
//  - when `number` is not three digits "001" to "999", when there is no data root, or when the
//    client directory is not a plain directory directly below the data root (a link, or a path
//    that leads elsewhere). Nothing is deleted then: a wrong number never empties the data
//    root or anything outside it.
bool DeleteClientData(const QString& dataRoot, const QString& number, const QString& selectedNumber,
                      UserPrompt& prompt);

}  // namespace tavo
