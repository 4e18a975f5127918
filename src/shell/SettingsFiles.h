#pragma once

#include <QString>
#include <QVariant>

namespace tavo {

// The settings files (ORVO.INI in the parameter directory, the client settings files
// "DAT%s.INI", Tavo.INI) in the Windows profile format: sections and keys matched without
// regard to case, every other line and the order of the lines kept, booleans written "1"/"0".
// Each call opens the file for one read or write; reading never creates a file.
//
// A value is typed by its QVariant: int, bool, double or QString. Other types are ignored
// (a read gives the default, a write does nothing).

inline constexpr const char* kOrvoIniName = "ORVO.INI";

// The section of every settings file of this program: SysRec().KindCode ("AFA").
QString KindSection();

// The value `name` of the section KindSection() of ParamDir + `fileName`; the default when the
// key is absent (or the file cannot be read). For a string that is present but empty the
// result is the empty string when `keepEmpty` is set, else the default.
QVariant ParamIniRead(const QString& name, const QVariant& defaultValue,
                      const QString& fileName = QLatin1String(kOrvoIniName),
                      bool keepEmpty = false);
// Writes `name` into the section KindSection() of ParamDir + `fileName`. Throws UserError when
// the file cannot be written.
void ParamIniWrite(const QString& name, const QVariant& value,
                   const QString& fileName = QLatin1String(kOrvoIniName));

// The value `name` of `section` (KindSection() when empty) of the file `path`; the default
// when the key is absent (or the file cannot be read).
QVariant IniRead(const QString& path, const QString& name, const QVariant& defaultValue,
                 const QString& section = QString());
// Writes `name` into `section` (KindSection() when empty) of the file `path`, creating the
// directory of the file with its parents. Throws UserError when it cannot be written.
void IniWrite(const QString& path, const QString& name, const QVariant& value,
              const QString& section = QString());

// ParamDir + "ORVO.INI".
QString OrvoIniPath();

}  // namespace tavo
