/*
 * Launches the updater with AppInfoScope's values and reads back what the development updater
 * beside the test recorded, checking where it is found, its two arguments, and that argument text
 * reaches it untouched by any shell.
 */
#include "services/update/updater_launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/settings/app_info.h"
#include "tests/app/update_test_support.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

class UpdaterLaunchTest : public test::TempFolderTest {
protected:
    test::AppInfoScope m_appInfo;
};

// The arguments are versionCode then versionInformation, "443" and "130443001" here.
TEST_F(UpdaterLaunchTest, UpdaterBesideTheProgramGetsTwoArguments) {
    EXPECT_EQ(UpdaterPath(), test::BinaryFolder() + "PatchRunner.exe");
    const std::string record = temp() + "/record";
    test::ScopedEnv recordTo("QM_PATCH_RUNNER_RECORD", record);
    ASSERT_TRUE(LaunchUpdater());
    const auto arguments = test::WaitForUpdaterRecord(record, 10000);
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, (std::vector<std::string>{"443", "130443001"}));
}

// "pid" and "sid" come from the user's settings file: whatever they hold reaches the updater
// as plain argument text and is never run.
TEST_F(UpdaterLaunchTest, ArgumentsAreNeverInterpretedByAShell) {
    const std::string planted = temp() + "/planted";
    // The value holds a command substitution, a command separator and a background marker; if a
    // shell parsed it, touch would create planted and the recorded text would differ from the raw
    // value.
    AppInfo().versionInformation = "130443$(touch " + planted + ");touch " + planted + " &x";
    const std::string record = temp() + "/record";
    test::ScopedEnv recordTo("QM_PATCH_RUNNER_RECORD", record);
    ASSERT_TRUE(LaunchUpdater());
    const auto arguments = test::WaitForUpdaterRecord(record, 10000);
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, (std::vector<std::string>{"443", AppInfo().versionInformation}));
    // Checked only after the record exists, that is after the updater has run.
    EXPECT_FALSE(test::Exists(planted));
}

}  // namespace
}  // namespace qm
