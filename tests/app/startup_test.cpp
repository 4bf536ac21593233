#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/startup_fixture.h"
#include "tests/app/update_test_support.h"

namespace qm {
namespace {

using Lines = std::vector<std::string>;

constexpr char kNewerReply[] =
    R"({"errno":"1000","res":{"OlVersion":"444","UpdateMemo":"修复崩溃,提升速度",)"
    R"("LoadUrl":"qq:12345;web:https://quillmark.test/"}})";
constexpr char kSameReply[] = R"({"errno":"1000","res":{"OlVersion":"443"}})";

const std::string kStartupOffer =
    "tip|更新|发现新版本，是否立即升级到最新版本?|修复崩溃  \\n提升速度|||main=none";
const std::string kMenuOffer =
    "tip|更新|发现新版本，是否立即升级到最新版本?|1、修复预览偶尔导致程序崩溃的问题；|2、优化程序,"
    "提升程序的运行效率；|3、修复其他累积的bug。|main=shown";
const std::string kAlreadyNewest = "tip|提示|当前已是最新版!||||main=shown";
const std::string kCloseToUpdate =
    "tip|关闭软件更新|下载最新版本需先关闭应用程序!|是否关闭并更新到最新版本？|||main=shown";
const std::string kBusyNotice =
    "tip|提示|正在执行转换操作中！|请在转换完成后再执行此操作。|||main=shown";

const std::vector<std::string> kDefaultUpdaterArguments = {"443", "130443001"};

class StartupTest : public test::StartupFixture {};

TEST_F(StartupTest, AcceptedStartupOfferHandsOverBeforeAnyWindow) {
    startService(kNewerReply);
    Lines log;
    const test::ChildResult result = runDriver("tip:发现新版本:1;window", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, Lines{kStartupOffer});
    const auto arguments = test::WaitForUpdaterRecord(updaterRecord(), 10000);
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, kDefaultUpdaterArguments);
}

TEST_F(StartupTest, DeclinedStartupOfferThenTheMenuOffersAgain) {
    startService(kNewerReply);
    Lines log;
    const test::ChildResult result =
        runDriver("tip:发现新版本:2;window;menu:4;tip:发现新版本:2;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{kStartupOffer, "window|normal", kMenuOffer, "destroyed|busy=0"}));
    EXPECT_FALSE(test::Exists(updaterRecord()));
}

TEST_F(StartupTest, NothingNewerGivesTheNoticeFromMenuAndButton) {
    startService(kSameReply);
    Lines log;
    const test::ChildResult result = runDriver(
        "window;menu:4;tip:当前已是最新版:1;click:btn_update;tip:当前已是最新版:2;click:btn_close",
        log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{"window|normal", kAlreadyNewest, kAlreadyNewest, "destroyed|busy=0"}));
    EXPECT_FALSE(test::Exists(updaterRecord()));
}

TEST_F(StartupTest, NoServiceStartsStraightIntoTheWindow) {
    Lines log;
    const test::ChildResult result =
        runDriver("window;click:btn_close", log,
                  {{"QM_SERVICE_BASE_URL",
                    "https://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/"}});
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{"window|normal", "destroyed|busy=0"}));
}

TEST_F(StartupTest, UpdateButtonClosesTheWindowThenStartsTheUpdater) {
    startService(kNewerReply);
    Lines log;
    const test::ChildResult result =
        runDriver("tip:发现新版本:2;window;click:btn_update;tip:下载最新版本:1", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{kStartupOffer, "window|normal", kCloseToUpdate, "destroyed|busy=0"}));
    const auto arguments = test::WaitForUpdaterRecord(updaterRecord(), 10000);
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, kDefaultUpdaterArguments);
}

// An instance that was killed leaves its lock and its socket behind: the next start must take
// over both rather than take itself for a second instance.
TEST_F(StartupTest, StartAfterAKilledInstanceOpensTheWindow) {
    test::ChildProcess killed;
    ASSERT_TRUE(killed.start({driverPath()}, programEnv("window;log:ready")));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (readLog() != Lines{"window|normal", "ready"} &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_EQ(readLog(), (Lines{"window|normal", "ready"}));
    kill(killed.pid(), SIGKILL);
    killed.wait(10000);
    std::remove(logPath().c_str());

    Lines log;
    const test::ChildResult result = runDriver("window;click:btn_close", log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{"window|normal", "destroyed|busy=0"}));
}

// Pressing the update button during a run: the offer is accepted, but the window stays with the
// busy notice; the next close after the run starts the updater. The run is held at its gate
// until the offer and the notice have been answered.
TEST_F(StartupTest, UpdateButtonDuringARunWaitsForTheNextClose) {
    startService(kNewerReply);
    constexpr int kFiles = 20;
    const std::string folder = makeFiles("files", kFiles);
    Lines log;
    const test::ChildResult result = runDriver(
        "hold-runs;tip:发现新版本:2;window;add:" + folder +
            ";click:btn_rename;held:1;click:btn_update;tip:下载最新版本:1;tip:正在执行转换操作中:1;"
            "open-runs;log:closing after the run;tip::1;click:btn_close",
        log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    ASSERT_EQ(log.size(), 7u) << ::testing::PrintToString(log);
    EXPECT_EQ(log[2], kCloseToUpdate);
    EXPECT_EQ(log[3], kBusyNotice);
    EXPECT_EQ(log[5].rfind("tip|提示|", 0), 0u) << "the run's summary: " << log[5];
    EXPECT_EQ(log[6], "destroyed|busy=0");
    const auto arguments = test::WaitForUpdaterRecord(updaterRecord(), 10000);
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, kDefaultUpdaterArguments);
    EXPECT_EQ(test::ListFolder(folder).size(), static_cast<size_t>(kFiles));
}

// "检查更新" during a run: the updater starts and the window goes at once; the program still
// lets the run finish before it ends, so every file stands under its old or its new name and
// no summary comes up for a window that is gone. The run is held until the window is gone.
TEST_F(StartupTest, MenuUpdateDuringARunEndsAfterTheRunWithoutLosingFiles) {
    startService(kNewerReply);
    constexpr int kFiles = 20;
    const std::string folder = makeFiles("files", kFiles);
    Lines log;
    const test::ChildResult result =
        runDriver("hold-runs;tip:发现新版本:2;window;add:" + folder +
                      ";click:btn_rename;held:1;menu:4;tip:发现新版本:1;wait-destroyed;open-runs;"
                      "drain:1",
                  log);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(log, (Lines{kStartupOffer, "window|normal", kMenuOffer, "destroyed|busy=1"}));
    const auto arguments = test::WaitForUpdaterRecord(updaterRecord(), 10000);
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, kDefaultUpdaterArguments);
    EXPECT_EQ(test::ListFolder(folder).size(), static_cast<size_t>(kFiles));
}

// A program run as a child is held by a FIFO named in QM_RUN_GATE: nothing is renamed until
// the test writes to it, and then the run goes through.
TEST_F(StartupTest, ARunWaitsAtTheGateTheEnvironmentNames) {
    const std::string folder = makeFiles("files", 3);
    const std::string gate = temp() + "/gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    std::map<std::string, std::string> env =
        programEnv("window;add:" + folder + ";click:btn_rename;log:clicked;tip::1;click:btn_close");
    env["QM_RUN_GATE"] = gate;
    test::ChildProcess program;
    ASSERT_TRUE(program.start({driverPath()}, env));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (readLog() != Lines{"window|normal", "clicked"} &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(readLog(), (Lines{"window|normal", "clicked"}));
    EXPECT_EQ(test::ListFolder(folder), (Lines{"file0.txt", "file1.txt", "file2.txt"}));

    // Opening for writing waits until a worker has opened the gate for reading.
    std::ofstream(gate) << "go";
    const test::ChildResult result = program.wait(60000);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(test::ListFolder(folder), (Lines{"0.txt", "1.txt", "2.txt"}));
}

}  // namespace
}  // namespace qm
