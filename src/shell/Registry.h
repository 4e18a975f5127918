#pragma once

#include <QString>
#include <QVariant>

namespace tavo {

// The registry of the current user. Key paths keep their Windows spelling
// ("Software\OrvoDATA\Tavo\", a leading or trailing backslash does not matter) and are mapped
// onto QSettings groups in the native format: the registry under HKEY_CURRENT_USER on Windows,
// the per-user file "OrvoDATA/Registry.conf" in the user's configuration directory
// (~/.config) elsewhere.
//
// A value is typed by its QVariant: int, qlonglong, double (also for currency amounts), bool,
// QDateTime or QString.

// The value `name` of `key`, converted to the type of `defaultValue`; the default when the key
// or the value is absent or does not convert.
QVariant RegRead(const QString& key, const QString& name, const QVariant& defaultValue);
// Writes the value with its type, creating the key when missing. Throws UserError when the
// store cannot be written.
void RegWrite(const QString& key, const QString& name, const QVariant& value);
// Deletes the sub-key `subKey` of `key` with all its values; the key itself is not created.
void RegDeleteSubKey(const QString& key, const QString& subKey);
// Whether a key holds the named value.
bool RegValueExists(const QString& key, const QString& name);
// Whether a key exists (holds a value or a sub-key).
bool RegKeyExists(const QString& key);

// The QSettings group of a key path: "\Software\FormPos\" -> "Software/FormPos".
QString RegistryGroup(const QString& key);

// Keeps the registry in the INI file `path` instead of the native store (tests, portable
// installations); an empty path returns to the native store.
void SetRegistryFile(const QString& path);
// Where the registry values live, for messages: the file, or "HKEY_CURRENT_USER".
QString RegistryLocation();

}  // namespace tavo
