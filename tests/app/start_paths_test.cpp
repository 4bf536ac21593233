// The program's command line: the paths of a start are added to its window, and a second start
// in the same session hands its paths to the window already open; a name that is not UTF-8
// arrives intact, and a path that names nothing is skipped with a message.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/app/startup_fixture.h"

namespace qm {
namespace {

using Lines = std::vector<std::string>;

// The list's files as the robot logged them, sorted: a folder's order is not the point here.
Lines LoggedEntries(const Lines& log) {
    Lines entries;
    for (const std::string& line : log) {
        if (line.rfind("entry|", 0) == 0)
            entries.push_back(line.substr(6));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

class StartPathsTest : public test::StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        m_folder = makeFiles("photos", 2);
        m_odd = temp() + "/caf\xE9 \xFF.txt";  // Latin-1 bytes: not UTF-8
        test::WriteFile(m_odd, "odd");
        m_expected = {test::Hex(m_folder + "/file0.txt"), test::Hex(m_folder + "/file1.txt"),
                      test::Hex(m_odd)};
        std::sort(m_expected.begin(), m_expected.end());
    }

    std::string m_folder;
    std::string m_odd;
    Lines m_expected;
};

TEST_F(StartPathsTest, AStartAddsItsFilesAndFolders) {
    const std::map<std::string, std::string> env =
        programEnv("window;wait-list:3;list;click:btn_close");
    const test::ChildResult result = test::RunProgram({driverPath(), m_folder, m_odd}, env, 90000);
    EXPECT_TRUE(result.exited && result.exitCode == 0) << result.err;
    EXPECT_EQ(LoggedEntries(readLog()), m_expected);
}

TEST_F(StartPathsTest, ASecondStartHandsItsPathsToTheFirstWindow) {
    const std::string missing = temp() + "/gone.txt";
    test::ChildProcess first;
    ASSERT_TRUE(first.start(
        {driverPath()}, programEnv("window;log:ready;tip:以下路径不存在:1;list;click:btn_close")));
    // The window is ready to take paths once the robot has logged its marker; the log holds
    // nothing else until the paths arrive.
    const Lines ready{"window|normal", "ready"};
    for (int i = 0; i < 600 && readLog() != ready; ++i)
        usleep(50000);
    ASSERT_EQ(readLog(), ready) << first.wait(1000).err;
    const test::ChildResult second =
        test::RunProgram({programPath(), m_folder, m_odd, missing}, programEnv(""), 30000);
    EXPECT_TRUE(second.exited && second.exitCode == 0) << second.err;
    EXPECT_NE(second.err.find("skipped '" + missing + "'"), std::string::npos) << second.err;

    const test::ChildResult firstEnd = first.wait(60000);
    EXPECT_TRUE(firstEnd.exited && firstEnd.exitCode == 0) << firstEnd.err;
    const Lines log = readLog();
    EXPECT_EQ(LoggedEntries(log), m_expected);
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "tip|提示|以下路径不存在，已跳过：|" + missing + "|||main=shown"),
              log.end())
        << ::testing::PrintToString(log);
}

TEST_F(StartPathsTest, HelpAndVersionNeedNoWindow) {
    std::map<std::string, std::string> env = programEnv("");
    env["QT_QPA_PLATFORM"] = "no-such-platform";
    const test::ChildResult help = test::RunProgram({programPath(), "--help"}, env, 30000);
    EXPECT_TRUE(help.exited && help.exitCode == 0) << help.err;
    EXPECT_NE(help.out.find("[PATH...]"), std::string::npos) << help.out;
    const test::ChildResult version = test::RunProgram({programPath(), "-v"}, env, 30000);
    EXPECT_TRUE(version.exited && version.exitCode == 0) << version.err;
    EXPECT_EQ(version.out.rfind("quillmark ", 0), 0u) << version.out;
    const test::ChildResult wrong = test::RunProgram({programPath(), "--bogus"}, env, 30000);
    EXPECT_TRUE(wrong.exited && wrong.exitCode == 2);
}

}  // namespace
}  // namespace qm
