#pragma once

#include <QByteArray>
#include <QString>

namespace tavo {

// What the program sets up in its process before the application object exists.

// The user's runtime directory by the conventions of the platform: $XDG_RUNTIME_DIR when it is
// set; otherwise `runUserBase`/<uid> when it is a directory of this user's own; otherwise
// `tempBase`/runtime-<user>, created when missing. A directory is taken only when it is this
// user's own, no link, and closed to everybody else (mode 0700; a directory of the user's own
// with other modes gets 0700). Empty when none qualifies.
QString UserRuntimeDirectory(const QString& runUserBase = QStringLiteral("/run/user"),
                             const QString& tempBase = QString());

// Sets XDG_RUNTIME_DIR to UserRuntimeDirectory() when it is not set, so that the program, Qt
// and the programs it starts agree on it and nothing warns that it is missing.
void EnsureRuntimeDirectory();

// The program speaks German (Austria) from the start, also where Qt follows the system's
// locale (the dates and sizes of the file and folder dialogs). Construct it before the
// application object and call Restore() after it: Qt has then taken the German locale, and the
// environment and the C library's locale are the user's again for the programs started later.
class GermanProgramLocale {
public:
    GermanProgramLocale();
    ~GermanProgramLocale();
    GermanProgramLocale(const GermanProgramLocale&) = delete;
    GermanProgramLocale& operator=(const GermanProgramLocale&) = delete;

    void Restore();

private:
    bool m_hadLcAll = false;
    QByteArray m_lcAll;
    bool m_restored = false;
};

}  // namespace tavo
