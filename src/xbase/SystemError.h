#pragma once

#include <string>

namespace xbase {

// German text for an operating-system error number, for the tail of an engine message
// ("Tabelle kann nicht geöffnet werden: Datei oder Verzeichnis nicht vorhanden"). Numbers
// without a German text fall back to the system's own description.
std::string SystemErrorText(int error);

// SystemErrorText of the current errno.
std::string ErrnoText();

}  // namespace xbase
