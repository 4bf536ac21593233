// quillmark-cli's journal: every -x run is journaled, --history lists the kept runs and --undo
// moves the files of the newest run (or the one named) back, leaving alone a file that changed.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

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

    // A run of args cut short by kill -9 after its journal is written and before its first
    // rename: the journal stays unfinished.
    void cutRun(const std::vector<std::string>& args) {
        test::RunGate gate(m_state.at("gate"));
        test::CliChild child;
        ASSERT_TRUE(child.start(args, m_files.path(), m_state.path(), {gate.env()}));
        ASSERT_TRUE(gate.reached());
        child.signal(SIGKILL);
        EXPECT_EQ(child.wait().status, -1);
    }

    std::string journalFolder() const { return m_state.path() + "/Quillmark/journal"; }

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

// A run cut short after renaming part of its files (here: x0 → b0 of x0, x1 → b0, b1), with a
// finished run before it (a1, a2 → x0, x1). --undo repairs it as the window's offer does when the
// user restores, and never passes over it to the older run; --repair restores the same way, and
// --repair --keep keeps the new names. The history then tells what the repair did.
TEST_F(CliUndo, ARunCutShortIsRepairedNeverPassedOver) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> files;
        std::string state;
        std::string count;
    };
    const Case cases[] = {
        {{"--undo"}, {"x0.txt=1", "x1.txt=2"}, "undone", "1"},
        {{"--repair"}, {"x0.txt=1", "x1.txt=2"}, "undone", "1"},
        {{"--repair", "--keep"}, {"b0.txt=1", "x1.txt=2"}, "finished", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        std::filesystem::remove_all(journalFolder());
        for (const auto& item : std::filesystem::directory_iterator(m_files.path()))
            std::filesystem::remove(item.path());
        m_files.file("a1.txt", "1");
        m_files.file("a2.txt", "2");
        ASSERT_EQ(cli({"-x", "-p", "x", "a1.txt", "a2.txt"}).status, 0);
        cutRun({"-x", "-p", "b", "x0.txt", "x1.txt"});
        std::filesystem::rename(m_files.at("x0.txt"), m_files.at("b0.txt"));
        auto runs = history();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0][1], "unfinished");

        const test::CliResult repair = cli(c.args);
        EXPECT_EQ(repair.status, 0) << repair.err << repair.out;
        EXPECT_EQ(files(), c.files);
        runs = history();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0][1], c.state);
        if (!c.count.empty()) {
            EXPECT_EQ(runs[0][2], c.count);
        }
        EXPECT_EQ(runs[1][1], "finished");
        // Nothing is left to repair.
        const test::CliResult again = cli({"--repair"});
        EXPECT_EQ(again.status, 0);
        EXPECT_NE(again.out.find("没有未完成的重命名"), std::string::npos) << again.out;
    }
}

// A damaged journal is told once, naming the temporary files it still names, and set aside:
// the history goes on listing it as damaged, and --undo goes on to the runs before it.
TEST_F(CliUndo, ADamagedJournalIsToldOnceAndSetAside) {
    m_files.file("a.txt", "a");
    ASSERT_EQ(cli({"-x", "-e", "md", "a.txt"}).status, 0);
    const std::string damaged = "20990101-000000-000000000-00001-00.qmj";
    {
        std::ofstream out(journalFolder() + "/" + damaged, std::ios::binary);
        out << "QMJ?garbage/f/.quillmark-0123456789abcdef-7.tmp garbage";
    }
    chmod((journalFolder() + "/" + damaged).c_str(), 0600);

    const test::CliResult first = cli({"--history"});
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(test::Lines(first.err).size(), 1u) << first.err;
    EXPECT_NE(first.err.find(damaged), std::string::npos) << first.err;
    EXPECT_NE(first.err.find(".quillmark-0123456789abcdef-7.tmp"), std::string::npos) << first.err;
    const test::CliResult second = cli({"--history"});
    EXPECT_EQ(second.err, "");
    EXPECT_NE(second.out.find("记录已损坏"), std::string::npos) << second.out;
    const auto runs = history();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0][1], "damaged");
    EXPECT_EQ(runs[1][1], "finished");

    EXPECT_EQ(cli({"--undo"}).status, 0);
    EXPECT_EQ(files(), std::vector<std::string>{"a.txt=a"});
}

// The journal folder left open to everyone: what others could have put there (a FIFO named as
// a journal, a journal anyone may rewrite) is refused and set aside, never read or waited on,
// and neither --history, --undo nor the end of a run hangs.
TEST_F(CliUndo, FilesPlantedInAnOpenJournalFolderAreRefused) {
    m_files.file("a.txt", "a");
    ASSERT_EQ(cli({"-x", "-e", "md", "a.txt"}).status, 0);
    const std::string good = history()[0][0];
    ASSERT_EQ(chmod(journalFolder().c_str(), 0777), 0);
    const std::string fifo = "20990101-000000-000000000-00001-00.qmj";
    const std::string open = "20990101-000000-000000000-00002-00.qmj";
    ASSERT_EQ(mkfifo((journalFolder() + "/" + fifo).c_str(), 0666), 0);
    std::filesystem::copy_file(journalFolder() + "/" + good, journalFolder() + "/" + open);
    ASSERT_EQ(chmod((journalFolder() + "/" + open).c_str(), 0666), 0);

    const test::CliResult listed = cli({"--history", "--json"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_EQ(test::Lines(listed.err).size(), 2u) << listed.err;
    EXPECT_EQ(test::Lines(listed.out).size(), 1u) << listed.out;
    struct stat folder {};
    ASSERT_EQ(stat(journalFolder().c_str(), &folder), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);

    ASSERT_EQ(mkfifo((journalFolder() + "/" + fifo).c_str(), 0600), 0);
    EXPECT_EQ(cli({"-x", "-e", "txt", "a.md"}).status, 0);
    const test::CliResult undo = cli({"--undo"});
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(files(), std::vector<std::string>{"a.md=a"});
}

// A journal that cannot be written does not stop the run; the one line that says so is in the
// language of its reason, as every journal message of the command line.
TEST_F(CliUndo, AJournalThatCannotBeWrittenIsToldInOneLanguage) {
    m_files.file("a.txt", "a");
    // The state home is a file: no journal folder can be made under it.
    const std::string state = m_state.file("not-a-folder");
    const test::CliResult run =
        test::RunCli({"-x", "-e", "md", "a.txt"}, m_files.path(), {}, state);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(files(), std::vector<std::string>{"a.md=a"});
    const std::vector<std::string> lines = test::Lines(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    const std::string prefix = "quillmark-cli: ";
    ASSERT_EQ(lines[0].rfind(prefix, 0), 0u);
    EXPECT_EQ(lines[0].find_first_of("abcdefghijklmnopqrstuvwxyz", prefix.size()),
              std::string::npos)
        << lines[0];
}

}  // namespace
}  // namespace qm
