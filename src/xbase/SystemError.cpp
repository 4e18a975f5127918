#include "SystemError.h"

#include <cerrno>
#include <cstring>

namespace xbase {

std::string SystemErrorText(int error) {
    switch (error) {
        case ENOENT:
            return "Datei oder Verzeichnis nicht vorhanden";
        case EACCES:
        case EPERM:
            return "Zugriff verweigert";
        case EEXIST:
            return "Datei existiert bereits";
        case EISDIR:
            return "ist ein Verzeichnis";
        case ENOTDIR:
            return "ein Teil des Pfades ist kein Verzeichnis";
        case ENAMETOOLONG:
            return "Dateiname zu lang";
        case ENOSPC:
            return "kein Platz mehr auf dem Datenträger";
        case EDQUOT:
            return "Speicherkontingent erschöpft";
        case EROFS:
            return "Datenträger ist schreibgeschützt";
        case EMFILE:
        case ENFILE:
            return "zu viele offene Dateien";
        case EIO:
            return "Ein-/Ausgabefehler";
        case EBUSY:
            return "Datei wird gerade benutzt";
        case ENOLCK:
            return "keine Dateisperre verfügbar";
        case EFBIG:
            return "Datei zu groß";
        default:
            return std::strerror(error);
    }
}

std::string ErrnoText() {
    return SystemErrorText(errno);
}

}  // namespace xbase
