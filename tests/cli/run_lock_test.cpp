// A run of quillmark-cli -x owns its journal while it goes on: another command line neither
// undoes nor repairs it, and the history shows it in progress. Ctrl+C or SIGTERM end the run
// as a run ends: the journal marked, the summary printed, nothing cut off half way.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>

#include "tests/cli/cli_json.h"
#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

class CliRunLock : public ::testing::Test {
protected:
    test::CliResult cli(const std::vector<std::string>& args) {
        return test::RunCli(args, m_files.path(), {}, m_state.path());
    }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& item : std::filesystem::directory_iterator(m_files.path()))
            out.push_back(item.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    // The history's newest run: (state, renamed).
    std::pair<std::string, std::string> newest() {
        const test::CliResult result = cli({"--history", "--json"});
        EXPECT_EQ(result.status, 0) << result.err;
        const std::vector<std::string> lines = test::Lines(result.out);
        if (lines.empty())
            return {};
        const size_t at = lines[0].find("\"renamed\":");
        return {test::JsonField(lines[0], "state"),
                lines[0].substr(at + 10, lines[0].find(',', at) - at - 10)};
    }

    test::TempFolder m_files;
    test::TempFolder m_state;
};

TEST_F(CliRunLock, ARunUnderWayIsNeitherUndoneNorRepairedElsewhere) {
    m_files.file("a1.txt", "1");
    m_files.file("a2.txt", "2");
    // An earlier run that an undo passing over the running one would take back.
    ASSERT_EQ(cli({"-x", "-p", "x", "a1.txt", "a2.txt"}).status, 0);
    test::RunGate gate(m_state.at("gate"));
    test::CliChild run;
    ASSERT_TRUE(run.start({"-x", "-p", "b", "x0.txt", "x1.txt"}, m_files.path(), m_state.path(),
                          {gate.env()}));
    ASSERT_TRUE(gate.reached());

    EXPECT_EQ(newest(), (std::pair<std::string, std::string>{"running", "null"}));
    const test::CliResult history = cli({"--history"});
    EXPECT_NE(history.out.find("重命名进行中"), std::string::npos) << history.out;
    const test::CliResult undo = cli({"--undo"});
    EXPECT_EQ(undo.status, 2);
    EXPECT_NE(undo.err.find("仍在进行中"), std::string::npos) << undo.err;
    const test::CliResult repair = cli({"--repair"});
    EXPECT_EQ(repair.status, 0);
    EXPECT_NE(repair.out.find("没有未完成的重命名"), std::string::npos) << repair.out;
    EXPECT_EQ(names(), (std::vector<std::string>{"x0.txt", "x1.txt"}));

    gate.open();
    const test::CliResult done = run.wait();
    EXPECT_EQ(done.status, 0) << done.err;
    EXPECT_EQ(names(), (std::vector<std::string>{"b0.txt", "b1.txt"}));
    EXPECT_EQ(newest(), (std::pair<std::string, std::string>{"finished", "2"}));
}

TEST_F(CliRunLock, ASignalEndsTheRunWithItsJournalMarkedAndItsSummary) {
    for (const int number : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(number);
        std::filesystem::remove_all(m_state.at("Quillmark"));
        std::filesystem::remove_all(m_files.path());
        std::filesystem::create_directory(m_files.path());
        m_files.file("a1.txt", "1");
        m_files.file("a2.txt", "2");
        test::RunGate gate(m_state.at("gate"));
        test::CliChild run;
        ASSERT_TRUE(run.start({"-x", "-p", "b", "a1.txt", "a2.txt"}, m_files.path(), m_state.path(),
                              {gate.env()}));
        ASSERT_TRUE(gate.reached());
        run.signal(number);
        // The run has taken the signal when it says so; only then does it go on.
        ASSERT_TRUE(run.waitForError("收到中断信号"));
        gate.open();
        const test::CliResult done = run.wait();
        EXPECT_EQ(done.status, 128 + number) << done.err;
        EXPECT_NE(done.out.find("2个文件重命名失败"), std::string::npos) << done.out;
        EXPECT_EQ(names(), (std::vector<std::string>{"a1.txt", "a2.txt"}));
        EXPECT_EQ(newest(), (std::pair<std::string, std::string>{"finished", "0"}));
        std::filesystem::remove(m_state.at("gate"));
    }
}

}  // namespace
}  // namespace qm
