#include "shell/EngineConfig.h"

#include <chrono>

#include "shell/Registry.h"
#include "store/Locations.h"
#include "xbase/EngineSettings.h"

namespace tavo {

void ApplyEngineSettings() {
    xbase::EngineSettings settings = xbase::CurrentEngineSettings();
    const QString key = ProgramRegKey();
    const int seconds = RegRead(key, QStringLiteral("Lock_Wait"), -1).toInt();
    if (seconds >= 0) settings.lockWait = std::chrono::seconds(seconds);
    settings.syncJournal =
        RegRead(key, QStringLiteral("Sync_Journal"), settings.syncJournal).toBool();
    xbase::SetEngineSettings(settings);
}

}  // namespace tavo
