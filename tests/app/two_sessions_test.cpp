// One instance per graphical session: the same user started on two X displays (two Xvfb
// servers) gets a window on each, while a second start on one display still goes to the
// window there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>

#include "tests/app/startup_fixture.h"

namespace qm {
namespace {

using Lines = std::vector<std::string>;

class TwoSessionsTest : public test::StartupFixture {
protected:
    // The driver on a display of its own (xvfb-run picks a free one), logging to logFile.
    bool startOnNewDisplay(test::ChildProcess& child, const std::string& logFile,
                           const std::string& script) {
        std::map<std::string, std::string> env = programEnv(script);
        env["QM_DRIVER_LOG"] = logFile;
        env["QT_QPA_PLATFORM"] = "xcb";
        env["WAYLAND_DISPLAY"] = "";
        return child.start({QM_XVFB_RUN, "-a", "-s", "-screen 0 1280x800x24", driverPath()}, env);
    }

    static Lines LogOf(const std::string& file) {
        return test::Exists(file) ? test::SplitLines(test::ReadFile(file)) : Lines();
    }

    // Waits until the log holds the line, or the child has ended.
    static bool WaitForLine(const std::string& file, const std::string& line,
                            test::ChildProcess& child) {
        for (int i = 0; i < 1200; ++i) {
            const Lines log = LogOf(file);
            if (std::find(log.begin(), log.end(), line) != log.end())
                return true;
            if (kill(child.pid(), 0) != 0)
                return false;
            usleep(50000);
        }
        return false;
    }
};

TEST_F(TwoSessionsTest, EachDisplayGetsItsOwnWindow) {
    if (!test::Exists(QM_XVFB_RUN))
        GTEST_SKIP() << "xvfb-run is not installed";
    const std::string go = temp() + "/go";
    const std::string script = "window;log:ready;wait-file:" + go + ";click:btn_close";
    const std::string firstLog = temp() + "/first.log";
    const std::string secondLog = temp() + "/second.log";
    test::ChildProcess first;
    ASSERT_TRUE(startOnNewDisplay(first, firstLog, script));
    ASSERT_TRUE(WaitForLine(firstLog, "ready", first)) << first.wait(1000).err;
    // The first display's server holds its number now, so the second start gets another.
    test::ChildProcess second;
    ASSERT_TRUE(startOnNewDisplay(second, secondLog, script));
    const bool secondShown = WaitForLine(secondLog, "ready", second);
    test::WriteFile(go, "");
    const test::ChildResult firstEnd = first.wait(60000);
    const test::ChildResult secondEnd = second.wait(60000);
    EXPECT_TRUE(secondShown) << secondEnd.err;
    EXPECT_TRUE(firstEnd.exited && firstEnd.exitCode == 0) << firstEnd.err;
    EXPECT_TRUE(secondEnd.exited && secondEnd.exitCode == 0) << secondEnd.err;
    EXPECT_EQ(LogOf(firstLog), (Lines{"window|normal", "ready", "destroyed|busy=0"}));
    EXPECT_EQ(LogOf(secondLog), (Lines{"window|normal", "ready", "destroyed|busy=0"}));
}

}  // namespace
}  // namespace qm
