#pragma once

#include <QString>
#include <QStringList>

namespace tavo {

// Client numbers: three digits "001" to "999", the key of the client master and the name of
// the client's directory below the data root.

// The first of "001", "002", ... "999" that `taken` does not hold; "999" when all are taken
// (the number check then refuses it as given already).
QString NextFreeClientNumber(const QStringList& taken);
// The same over the numbers of the client master at `masterPath` ("001" without a master).
QString NextFreeClientNumber(const QString& masterPath);

// The client directory of `number`, data root + number + "/", for an operation that creates,
// reads or deletes files there. Throws UserError unless the number is three digits "001" to
// "999", the data root is an existing directory, and the client directory (when it exists) is
// a plain directory directly below the data root: not a link, and not a path that leads
// elsewhere. So no number, however odd, makes an operation reach the data root itself or
// anything outside it.
QString CheckedClientDirectory(const QString& dataRoot, const QString& number);

// The client master of a data root: data root + "EAFSTAXY.DBF" as spelled on disk (also when it
// does not exist yet).
QString MasterPathOf(const QString& dataRoot);

}  // namespace tavo
