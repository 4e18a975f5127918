/*
 * Checks how the registry values Lock_Wait and Sync_Journal reach the settings of the table
 * engine. Registry file and settings are shared by the whole process, so the fixture redirects the
 * one and scopes the other.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <chrono>

#include "shell/EngineConfig.h"
#include "shell/Registry.h"
#include "store/Locations.h"
#include "xbase/EngineSettings.h"

namespace {

using namespace std::chrono_literals;

// Each case starts from the engine's defaults with a registry of its own.
class EngineConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        tavo::SetRegistryFile(m_dir.path() + QStringLiteral("/registry.ini"));
    }
    // Ends the redirection, because the file goes with the temporary directory.
    void TearDown() override { tavo::SetRegistryFile(QString()); }

    QTemporaryDir m_dir;
    xbase::ScopedEngineSettings m_restore{xbase::EngineSettings{}};
};

TEST_F(EngineConfigTest, AbsentValuesKeepTheDefaults) {
    tavo::ApplyEngineSettings();
    EXPECT_EQ(xbase::CurrentEngineSettings().lockWait, 10000ms);
    EXPECT_TRUE(xbase::CurrentEngineSettings().syncJournal);
}

TEST_F(EngineConfigTest, RegistryValuesSetTheEngine) {
    // Lock_Wait is in seconds: 3 becomes 3000ms. Zero is a real value and not "absent", and
    // numbers stored as text count too.
    const struct {
        QVariant lockWait;
        QVariant sync;
        std::chrono::milliseconds expectedWait;
        bool expectedSync;
    } cases[] = {
        {3, false, 3000ms, false},
        {0, true, 0ms, true},
        {QStringLiteral("25"), QStringLiteral("0"), 25000ms, false},
        // Values that are not whole seconds, or a truth value, count as absent.
        {-4, QStringLiteral("ja"), 10000ms, true},
        {QStringLiteral("zehn"), QStringLiteral("1"), 10000ms, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lockWait.toString().toStdString() + " / " + c.sync.toString().toStdString());
        // Puts the defaults in force for each row. Otherwise the row with -4 would still find the
        // 25000ms of the row before it.
        const xbase::ScopedEngineSettings restore{xbase::EngineSettings{}};
        tavo::RegWrite(tavo::ProgramRegKey(), QStringLiteral("Lock_Wait"), c.lockWait);
        tavo::RegWrite(tavo::ProgramRegKey(), QStringLiteral("Sync_Journal"), c.sync);
        tavo::ApplyEngineSettings();
        EXPECT_EQ(xbase::CurrentEngineSettings().lockWait, c.expectedWait);
        EXPECT_EQ(xbase::CurrentEngineSettings().syncJournal, c.expectedSync);
    }
}

}  // namespace
