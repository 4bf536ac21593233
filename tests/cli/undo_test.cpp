// quillmark-cli's journal: every -x run is journaled, --history lists the kept runs and --undo
// moves the files of the newest run (or the one named) back, leaving alone a file that changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/cli/cli_json.h"
#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

class CliUndo : public ::testing::Test {
protected:
    test::CliResult cli(const std::vector<std::string>& args) {
        return test::RunCli(args, m_files.path(), {}, m_state.path());
    }

    // The files of the folder: name=content, sorted.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(m_files.path())) {
            names.push_back(item.path().filename().string() + "=" +
                            test::ReadContent(item.path().string()));
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    // The history's runs, newest first: (run, state, renamed).
    std::vector<std::vector<std::string>> history() {
        const test::CliResult result = cli({"--history", "--json"});
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::vector<std::string>> runs;
        for (const std::string& line : test::Lines(result.out)) {
            const size_t at = line.find("\"renamed\":");
            const std::string count =
                at == std::string::npos ? "" : line.substr(at + 10, line.find(',', at) - at - 10);
            runs.push_back({test::JsonField(line, "run"), test::JsonField(line, "state"), count});
        }
        return runs;
    }

    test::TempFolder m_files;
    test::TempFolder m_state;
};

TEST_F(CliUndo, UndoAfterARunWithASwapAndAChainRestoresEveryName) {
    // f0 and f1 swap; a.txt → a.md is a plain move; b.txt waits for nothing.
    for (const char* name : {"f0.txt", "f1.txt", "a.txt"})
        m_files.file(name, name);
    const std::vector<std::string> before = files();
    const test::CliResult run =
        cli({"-x", "-p", "f", "--sort", "none", "f1.txt", "f0.txt", "a.txt"});
    ASSERT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_EQ(files(),
              (std::vector<std::string>{"f0.txt=f1.txt", "f1.txt=f0.txt", "f2.txt=a.txt"}));
    const auto runs = history();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0][1], "finished");
    EXPECT_EQ(runs[0][2], "3");

    const test::CliResult undo = cli({"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err << undo.out;
    EXPECT_EQ(files(), before);
    const std::vector<std::string> lines = test::Lines(undo.out);
    EXPECT_EQ(std::count_if(
                  lines.begin(), lines.end(),
                  [](const std::string& line) { return line.find("已撤销") != std::string::npos; }),
              3)
        << undo.out;
    EXPECT_NE(undo.out.find("3个文件已恢复原名!"), std::string::npos) << undo.out;
    EXPECT_EQ(history()[0][1], "undone");

    // Nothing is left to undo.
    const test::CliResult again = cli({"--undo"});
    EXPECT_EQ(again.status, 2);
    EXPECT_NE(again.err.find("没有可以撤销的重命名"), std::string::npos) << again.err;
    EXPECT_EQ(files(), before);
}

TEST_F(CliUndo, TwoRunsAreUndoneOneAfterTheOtherByName) {
    m_files.file("a.txt", "a");
    ASSERT_EQ(cli({"-x", "-e", "md", "a.txt"}).status, 0);
    ASSERT_EQ(cli({"-x", "-i", "new_", "a.md"}).status, 0);
    EXPECT_EQ(files(), std::vector<std::string>{"new_a.md=a"});
    const auto runs = history();
    ASSERT_EQ(runs.size(), 2u);

    EXPECT_EQ(cli({"--undo", runs[0][0]}).status, 0);
    EXPECT_EQ(files(), std::vector<std::string>{"a.md=a"});
    EXPECT_EQ(cli({"--undo=" + runs[1][0]}).status, 0);
    EXPECT_EQ(files(), std::vector<std::string>{"a.txt=a"});
}

TEST_F(CliUndo, AFileChangedSinceTheRunIsLeftAloneAndReported) {
    m_files.file("a.txt", "a");
    m_files.file("b.txt", "b");
    ASSERT_EQ(cli({"-x", "-e", "md", "a.txt", "b.txt"}).status, 0);
    // Someone replaces b.md with another file, as an editor saves: written aside, then moved
    // over it.
    m_files.file("b.md.part", "someone else's");
    std::filesystem::rename(m_files.at("b.md.part"), m_files.at("b.md"));

    const test::CliResult undo = cli({"--undo", "--json"});
    EXPECT_EQ(undo.status, 1) << undo.err;
    EXPECT_EQ(files(), (std::vector<std::string>{"a.txt=a", "b.md=someone else's"}));
    const std::vector<std::string> lines = test::Lines(undo.out);
    ASSERT_EQ(lines.size(), 3u) << undo.out;
    EXPECT_EQ(test::JsonField(lines[0], "state"), "restored");
    EXPECT_EQ(test::JsonField(lines[1], "old"), "b.md");
    EXPECT_EQ(test::JsonField(lines[1], "text"), "文件被修改");
    EXPECT_NE(lines[2].find("\"restored\":1,\"failed\":1"), std::string::npos) << lines[2];
}

TEST_F(CliUndo, AJournalThatCannotBeReadChangesNothing) {
    m_files.file("a.txt", "a");
    ASSERT_EQ(cli({"-x", "-e", "md", "a.txt"}).status, 0);
    const std::string run = history()[0][0];
    const std::string journal = m_state.path() + "/Quillmark/journal/" + run;
    ASSERT_TRUE(test::Exists(journal));
    std::ofstream(journal, std::ios::binary | std::ios::trunc) << "garbage";

    const test::CliResult undo = cli({"--undo"});
    EXPECT_EQ(undo.status, 2);
    EXPECT_EQ(test::Lines(undo.err).size(), 1u) << undo.err;
    EXPECT_EQ(files(), std::vector<std::string>{"a.md=a"});
    EXPECT_EQ(history()[0][1], "damaged");
    EXPECT_EQ(cli({"--undo", "no-such-run"}).status, 2);
}

}  // namespace
}  // namespace qm
