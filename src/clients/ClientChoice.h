#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tavo {

class ClientPrompt;

// A client as the choice lists it.
struct ChosenClient {
    QString number;  // FNR
    QString name;    // FIRMA
    bool operator==(const ChosenClient&) const = default;
};

// What the client choice TFmWahlFNR lists: the table of a directory, a comma list of fields
// whose first two are FNR and FIRMA in either order (a third may follow and is not shown), the
// OK button's caption, the window caption and an optional condition (built with SqlFormat).
struct ClientChoiceRequest {
    QString directory;
    QString table = QStringLiteral("EAFSTAXY.DBF");
    QString fields = QStringLiteral("FNR,FIRMA");
    QString okCaption = QStringLiteral("&Ok");
    QString caption;
    QString condition;

    // The field list by the order of the main window's client list: "FNR,FIRMA" for "FNR",
    // "FIRMA,FNR" otherwise, with `third` appended when given.
    static QString FieldsByOrder(const QString& order, const QString& third = QString());
    // True when the list starts with FIRMA (the name is the first column).
    bool NameFirst() const;
};

// Format("SELECT %s FROM \"%s\" WHERE %s ORDER BY %s;", ...) with a condition, else without
// the WHERE part; ordered by the first field. Throws std::invalid_argument for a field list
// that does not start with FNR and FIRMA.
QString ClientChoiceStatement(const ClientChoiceRequest& request);
// The clients the statement gives, in its order.
QList<ChosenClient> ClientChoiceRows(const ClientChoiceRequest& request);

// The window of the choice, shown only when there is something to choose.
class ClientPicker {
public:
    virtual ~ClientPicker() = default;
    // The index of the chosen row (`rows` has at least two), nothing when cancelled.
    virtual std::optional<int> Pick(const ClientChoiceRequest& request,
                                    const QList<ChosenClient>& rows) = 0;
};

// The client choice: nothing for an empty list, the one client of a list of one without asking,
// otherwise the picker's choice.
std::optional<ChosenClient> ChooseClient(const ClientChoiceRequest& request, ClientPicker& picker);

// What the deletion of a client needs from the main window.
struct DeleteClientContext {
    QString dataRoot;
    QString currentNumber;  // the selected client, which cannot be deleted
    QString order;          // the client list's sort order, "FNR" or "FIRMA"
    // Asks for the password of the chosen client where it has one: true when the user may
    // delete it. Unset: no check.
    std::function<bool(const QString& number, const QString& name)> mayDelete;
};

// Deletes a client the user chooses (all clients except the current one) after its password
// (when it has one) and two questions:
// its files, its directory and then its master record (DeleteClientData). A master record
// whose number is not three digits "001" to "999" is removed from the master without touching
// any directory. True when a record was deleted.
bool DeleteClient(const DeleteClientContext& context, ClientPicker& picker, ClientPrompt& prompt);

}  // namespace tavo
