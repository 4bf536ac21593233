// The dry run's listing on a terminal: the characters a new name changes in colour
// (--color, NO_COLOR), and only the rows whose name changes (--changed).
#include <gtest/gtest.h>

#include "cli/output.h"
#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

TEST(CliColor, AutoColoursOnlyATerminalWithoutNoColor) {
    // Each row gives the --color mode, whether output goes to a terminal, NO_COLOR's value
    // (nullptr when unset) and whether colour is wanted. An empty NO_COLOR still colours under
    // auto. "always" colours off a terminal even with NO_COLOR=1, and "never" stays plain on a
    // terminal.
    const struct {
        const char* mode;
        bool terminal;
        const char* noColor;
        bool wanted;
    } cases[] = {
        {"auto", true, nullptr, true}, {"auto", true, "", true},
        {"auto", true, "1", false},    {"auto", false, nullptr, false},
        {"always", false, "1", true},  {"never", true, nullptr, false},
    };
    for (const auto& c : cases) {
        // The table has no names, so the message spells out the case. A null NO_COLOR is printed
        // as "(unset)" because streaming a null char pointer is undefined.
        EXPECT_EQ(cli::ColorWanted(c.mode, c.terminal, c.noColor), c.wanted)
            << c.mode << " terminal " << c.terminal << " NO_COLOR "
            << (c.noColor ? c.noColor : "(unset)");
    }
}

// A folder whose files "-f o -r 0" changes in different ways, one that stays, and one whose
// target is taken (a state word after a coloured name).
class ListingTest : public ::testing::Test {
protected:
    // hell0.txt is made but never passed to the run, so hello.txt's new name hell0.txt belongs to
    // a file outside the run and is reported as a conflict.
    void SetUp() override {
        for (const char* name : {"photo.jpg", "keep-this-name.txt", "旅o行.txt", "o\x01.txt",
                                 "hello.txt", "hell0.txt"}) {
            folder.file(name);
        }
    }
    // -f o -r 0 turns each "o" into "0", and --sort none keeps the rows in the order given. LANG
    // is appended so the state words and the summary are English. env is taken by value, so the
    // caller's list is left as it was.
    test::CliResult List(std::vector<std::string> extra, std::vector<std::string> env = {}) {
        std::vector<std::string> args{"-f", "o", "-r", "0", "--sort", "none"};
        args.insert(args.end(), extra.begin(), extra.end());
        for (const char* name :
             {"photo.jpg", "keep-this-name.txt", "旅o行.txt", "o\x01.txt", "hello.txt"}) {
            args.emplace_back(name);
        }
        env.emplace_back("LANG=en_US.UTF-8");
        return test::RunCli(args, folder.path(), {}, {}, env);
    }
    test::TempFolder folder;
};

TEST_F(ListingTest, AlwaysColoursTheChangedCharactersAndPadsByWhatShows) {
    const test::CliResult result = List({"--color=always"}, {"NO_COLOR=1"});
    EXPECT_EQ(result.status, 1) << "a conflict";
    // Padding counts the columns that show, not bytes or escape codes. 旅 and 行 take two columns
    // each, so 旅o行.txt is nine wide like photo.jpg and gets the same ten spaces. The \x01 byte
    // shows as four characters. Only the "o"s that become "0" are wrapped in green and reset.
    const std::vector<std::string> expected{
        "photo.jpg          → ph\x1b[32m0\x1b[0mt\x1b[32m0\x1b[0m.jpg",
        "keep-this-name.txt → keep-this-name.txt  Unchanged",
        "旅o行.txt          → 旅\x1b[32m0\x1b[0m行.txt",
        "o\\x01.txt          → \x1b[32m0\x1b[0m\\x01.txt",
        "hello.txt          → hell\x1b[32m0\x1b[0m.txt           Target exists",
        "5 files, 1 conflicting; dry run, nothing renamed (rename with -x)",
    };
    EXPECT_EQ(test::Lines(result.out), expected);
}

TEST_F(ListingTest, APipeOrNoColorGetsPlainTextUnlessAsked) {
    for (const std::vector<std::string>& extra :
         {std::vector<std::string>{}, std::vector<std::string>{"--color=auto"},
          std::vector<std::string>{"--color=never"}}) {
        // RunCli reads the child through a pipe, never a terminal, so the default and auto stay
        // plain, as never does.
        const test::CliResult result = List(extra);
        EXPECT_EQ(result.out.find('\x1b'), std::string::npos) << result.out;
        EXPECT_NE(result.out.find("→ ph0t0.jpg"), std::string::npos) << result.out;
    }
    const test::CliResult json = List({"--color=always", "--json"});
    EXPECT_EQ(json.out.find('\x1b'), std::string::npos) << "JSON is never coloured";
}

TEST_F(ListingTest, ChangedListsOnlyTheRowsThatChangeAndCountsThemAll) {
    // Without keep-this-name.txt the widest old name is nine columns, so no row is padded before
    // the arrow. The summary still counts all five files.
    const test::CliResult result = List({"--changed"});
    EXPECT_EQ(test::Lines(result.out),
              (std::vector<std::string>{
                  "photo.jpg → ph0t0.jpg",
                  "旅o行.txt → 旅0行.txt",
                  "o\\x01.txt → 0\\x01.txt",
                  "hello.txt → hell0.txt  Target exists",
                  "5 files, 1 conflicting; dry run, nothing renamed (rename with -x)",
              }));
    const test::CliResult json = List({"--changed", "--json"});
    EXPECT_EQ(json.out.find("keep-this-name"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"total\":5"), std::string::npos) << json.out;
}

}  // namespace
}  // namespace qm
