// A burst of second starts, each with a path that names nothing: the first window shows one
// message that lists them all, however many arrive while it is open, rather than a stack of
// modal messages, one per start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "tests/app/startup_fixture.h"

namespace qm {
namespace {

using Lines = std::vector<std::string>;

Lines TipLines(const Lines& log) {
    Lines tips;
    std::copy_if(log.begin(), log.end(), std::back_inserter(tips),
                 [](const std::string& line) { return line.rfind("tip|", 0) == 0; });
    return tips;
}

using ForwardedBurstTest = test::StartupFixture;

TEST_F(ForwardedBurstTest, MissingPathsOfABurstMakeOneMessage) {
    const std::string gate = temp() + "/burst-sent";
    test::ChildProcess first;
    // The robot leaves the message open until every second start has ended, then logs it as it
    // reads by then and closes it; a second message would keep the window from closing.
    ASSERT_TRUE(first.start({driverPath()},
                            programEnv("window;log:ready;see:以下路径不存在;wait-file:" + gate +
                                       ";log-seen;end-seen:1;click:btn_close")));
    const Lines ready{"window|normal", "ready"};
    for (int i = 0; i < 600 && readLog() != ready; ++i)
        usleep(50000);
    ASSERT_EQ(readLog(), ready) << first.wait(1000).err;

    // The first start opens the message; the others arrive while it is open.
    constexpr int kStarts = 5;
    for (int i = 0; i < kStarts; ++i) {
        const std::string missing = temp() + "/gone" + std::to_string(i);
        const test::ChildResult second =
            test::RunProgram({programPath(), missing}, programEnv(""), 30000);
        EXPECT_TRUE(second.exited && second.exitCode == 0) << second.err;
        for (int wait = 0; i == 0 && wait < 600 && TipLines(readLog()).empty(); ++wait)
            usleep(50000);
    }
    test::WriteFile(gate, "");

    const test::ChildResult firstEnd = first.wait(60000);
    EXPECT_TRUE(firstEnd.exited && firstEnd.exitCode == 0) << firstEnd.err;
    const std::string head = "tip|提示|以下路径不存在，已跳过：|" + temp() + "/gone0|";
    EXPECT_EQ(TipLines(readLog()),
              (Lines{head + "||main=shown", head + temp() + "/gone1|等5个路径|main=shown"}))
        << ::testing::PrintToString(readLog());
}

}  // namespace
}  // namespace qm
