// Engine settings for the tests of this folder: no syncing to disk (tests of a crash of the
// machine are out of reach, and syncing makes every statement slow on a busy disk) and a short
// lock wait, so that a test of a held lock waits seconds, not ten. Tests that need other
// values set them with ScopedEngineSettings.
#include <gtest/gtest.h>

#include "xbase/EngineSettings.h"

namespace {

class EngineEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        xbase::EngineSettings settings;
        settings.syncJournal = false;
        settings.lockWait = std::chrono::milliseconds(2000);
        xbase::SetEngineSettings(settings);
    }
};

[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new EngineEnvironment);

}  // namespace
