#include "EngineSettings.h"

namespace xbase {

namespace {

EngineSettings& Settings() {
    static EngineSettings settings;
    return settings;
}

}  // namespace

const EngineSettings& CurrentEngineSettings() {
    return Settings();
}

void SetEngineSettings(const EngineSettings& settings) {
    Settings() = settings;
}

}  // namespace xbase
