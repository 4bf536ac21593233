// Two starts of the program under a real X server (the test runs inside xvfb-run) with a
// window manager: the second start ends with 0 and brings the first instance's main window
// forward in its normal size; while the first has no main window yet, nothing comes forward.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/app/startup_fixture.h"

namespace qm {
namespace {

using Lines = std::vector<std::string>;

bool Contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class TwoStartsTest : public test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        ASSERT_NE(getenv("DISPLAY"), nullptr) << "runs under xvfb-run";
        // A window manager, so that minimising and restoring are real; it runs its start-up
        // command once it manages the screen.
        ASSERT_TRUE(test::Exists("/usr/bin/openbox")) << "openbox is one of the test packages";
        const std::string ready = temp() + "/wm-ready";
        m_windowManager.start(
            {"/usr/bin/openbox", "--sm-disable", "--startup", "/usr/bin/touch " + ready});
        ASSERT_TRUE(waitForFile(ready)) << "the window manager did not start";
    }
    void TearDown() override {
        m_windowManager.terminate();
        m_windowManager.wait(5000);
        StartupFixture::TearDown();
    }

    std::map<std::string, std::string> realWindowEnv(const std::string& script) const {
        std::map<std::string, std::string> env = programEnv(script);
        env["QT_QPA_PLATFORM"] = "xcb";
        return env;
    }

    static bool waitForFile(const std::string& path, int timeoutMs = 30000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!test::Exists(path)) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Waits until the first instance's log holds the line.
    bool waitForLogLine(const std::string& line, int timeoutMs = 30000) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            if (Contains(readLog(), line)) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }

    test::ChildResult secondStart() {
        return test::RunProgram({programPath()}, realWindowEnv(""), 30000);
    }

    test::ChildProcess m_windowManager;
};

TEST_F(TwoStartsTest, SecondStartBringsTheFirstWindowForwardInNormalSize) {
    const std::pair<const char*, const char*> states[] = {{"minimize", "minimized"},
                                                          {"maximize", "maximized"}};
    for (const auto& [action, state] : states) {
        SCOPED_TRACE(action);
        std::remove(logPath().c_str());
        test::ChildProcess first;
        // The second start comes once the window manager has carried out the change.
        ASSERT_TRUE(first.start({driverPath()},
                                realWindowEnv(std::string("window;") + action + ";wm:" + state +
                                              ";log:ready;wait-normal;click:btn_close")));
        ASSERT_TRUE(waitForLogLine("ready")) << first.wait(1000).err;
        const test::ChildResult second = secondStart();
        EXPECT_TRUE(second.exited && second.exitCode == 0) << second.err;
        const test::ChildResult firstEnd = first.wait(30000);
        EXPECT_TRUE(firstEnd.exited && firstEnd.exitCode == 0) << firstEnd.err;
        const Lines log = readLog();
        EXPECT_TRUE(Contains(log, "came-forward|normal")) << ::testing::PrintToString(log);
        EXPECT_TRUE(Contains(log, "destroyed|busy=0")) << ::testing::PrintToString(log);
    }
}

TEST_F(TwoStartsTest, NothingComesForwardBeforeTheMainWindowExists) {
    startService(R"({"errno":"1000","res":{"OlVersion":"444"}})");
    const std::string go = temp() + "/go";
    test::ChildProcess first;
    ASSERT_TRUE(first.start(
        {driverPath()},
        realWindowEnv("see:发现新版本;log:ready;wait-file:" + go +
                      ";end-seen:2;window;watch-states;log:shown;settle;wait-file:" + go +
                      "2;click:btn_close")));
    ASSERT_TRUE(waitForLogLine("ready")) << first.wait(1000).err;
    const test::ChildResult during = secondStart();
    EXPECT_TRUE(during.exited && during.exitCode == 0) << during.err;
    test::WriteFile(go, "");
    ASSERT_TRUE(waitForLogLine("shown"));
    // A request left over from the start-up offer would minimise the window once it is shown,
    // before everything pending then has run.
    ASSERT_TRUE(waitForLogLine("settled"));
    test::WriteFile(go + "2", "");
    const test::ChildResult firstEnd = first.wait(30000);
    EXPECT_TRUE(firstEnd.exited && firstEnd.exitCode == 0) << firstEnd.err;
    const Lines log = readLog();
    EXPECT_EQ(log.back(), "destroyed|busy=0") << ::testing::PrintToString(log);
    // Coming forward starts by minimising; the window manager's own state reports may come.
    EXPECT_FALSE(Contains(log, "state|minimized")) << ::testing::PrintToString(log);
}

}  // namespace
}  // namespace qm
