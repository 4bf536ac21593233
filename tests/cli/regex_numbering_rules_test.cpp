// Regular expressions in find and replace, and the numbering's start, step and per-folder
// count: the command line names the files as the window's preview does with the panel set the
// same way, and both give the names these rules should give.
#include <gtest/gtest.h>

#include <map>

#include "cli/display_text.h"
#include "engine/adapter_file_list.h"
#include "engine/refresh_preview.h"
#include "engine/scan_folder.h"
#include "platform/file_name_text.h"
#include "tests/cli/cli_json.h"
#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

using Op = RenameOperation;

// Builds the panel settings for a regex replace: the pattern goes in topText, the replacement in
// bottomText, and the regex flag is set. Every other field keeps its default.
RuleSet Regex(Op operation, std::wstring pattern, std::wstring replacement) {
    RuleSet rules;
    rules.operation = operation;
    rules.topText = std::move(pattern);
    rules.bottomText = std::move(replacement);
    rules.regex = true;
    return rules;
}

// Builds panel settings for numbering. Each value is kept as the text the panel field would hold,
// so an empty step means the field was left blank, matching a command line without --step.
RuleSet Numbered(std::wstring mainName, std::wstring digits, std::wstring start, std::wstring step,
                 bool perFolder) {
    RuleSet rules;
    rules.mainName = std::move(mainName);
    rules.digits = std::move(digits);
    rules.start = std::move(start);
    rules.step = std::move(step);
    rules.perFolder = perFolder;
    return rules;
}

// Old path → new path, both as the command line shows them (odd bytes as \xFF).
using Names = std::map<std::string, std::string>;

// Scans the folder into a file list and lets SettleAddedEntries work out each entry's target under
// rules. It then maps each old path to its new path, both relative to folder: the substr at
// folder.size() + 1 removes the folder and its slash. AppendDisplayBytes writes undecodable bytes
// in the same escaped form the command line uses, so the two maps can be compared directly.
Names WindowPreview(const std::string& folder, const RuleSet& rules) {
    CAdapterFileList list;
    ScanFolder(list, FileNameToWide(folder));
    SettleAddedEntries(list, rules);
    Names names;
    const FileListData& data = list.data();
    for (int i = 0; i < list.count(); ++i) {
        const FileEntry& entry = list.entryAt(i);
        std::string oldPath, newPath;
        // The new path joins the entry's folder, relative to the root, with the target name. An
        // entry in "sub" therefore gets "sub/" in front of its new name.
        cli::AppendDisplayBytes(data.pathOf(entry).substr(folder.size() + 1), oldPath);
        cli::AppendDisplayBytes(data.folderPathOf(entry).substr(folder.size() + 1) +
                                    std::string(data.plainTargetOf(entry)),
                                newPath);
        names[oldPath] = newPath;
    }
    return names;
}

// Runs a dry run over "." from inside the folder and reads the JSON renames. Status 1, a conflict,
// is still accepted; only status 2, a usage error, fails the check. args is taken by value, so
// appending to it leaves the caller's case unchanged.
Names CliPreview(const std::string& folder, std::vector<std::string> args) {
    args.insert(args.end(), {"--json", "."});
    const test::CliResult result = test::RunCli(args, folder);
    EXPECT_NE(result.status, 2) << result.err;
    return test::JsonRenames(result.out);
}

struct RuleCase {
    const char* name;
    std::vector<std::string> args;
    RuleSet panel;
    // Lists only some of the old and new names. The full comparison is between the command line
    // and the window.
    Names expected;  // some of the names these rules give
};

class RegexNumberingRules : public ::testing::Test {
protected:
    void SetUp() override {
        // One name contains the byte 0xFF and is split into two literals, so that "b" is not read
        // as part of the hex escape. Other names cover a name without an extension and files in a
        // subfolder.
        for (const char* name : {"IMG_0042.jpg", "holiday 7.JPG", "中文文件.txt",
                                 "a\xFF"
                                 "b.txt",
                                 "xyz", "sub/IMG_0001.png", "sub/b.txt"})
            m_folder.file(name);
    }
    test::TempFolder m_folder;
};

TEST_F(RegexNumberingRules, WindowAndCommandLineGiveTheSameNames) {
    // In "empty matches everywhere", x* on "xyz" matches "x" and then the empty spots before "y",
    // before "z" and at the end, giving "--y-z-". In "start and step", xyz is the sixth file
    // numbered, getting 8 + 5×3 = 23, and the number grows past the one-digit width instead of
    // being cut.
    const RuleCase cases[] = {
        {"groups",
         {"--regex", "-f", "^IMG_(\\d+)$", "-r", "photo-$1"},
         Regex(Op::ReplaceInName, L"^IMG_(\\d+)$", L"photo-$1"),
         {{"IMG_0042.jpg", "photo-0042.jpg"},
          {"sub/IMG_0001.png", "sub/photo-0001.png"},
          {"xyz", "xyz"}}},
        {"named group and case changes",
         {"--regex", "-f", "(?<w>[a-z]+) (\\d)", "-r", "\\U${w}\\E_$2"},
         Regex(Op::ReplaceInName, L"(?<w>[a-z]+) (\\d)", L"\\U${w}\\E_$2"),
         {{"holiday 7.JPG", "HOLIDAY_7.JPG"}, {"xyz", "xyz"}}},
        {"upper first letter of the whole match",
         {"--regex", "-f", "^\\w", "-r", "\\u$0"},
         Regex(Op::ReplaceInName, L"^\\w", L"\\u$0"),
         {{"xyz", "Xyz"}, {"中文文件.txt", "中文文件.txt"}}},
        {"lower the extension",
         {"--regex", "-f", "JPG", "-r", "\\L$0", "--in", "ext"},
         Regex(Op::ReplaceInExtension, L"JPG", L"\\L$0"),
         {{"holiday 7.JPG", "holiday 7.jpg"}, {"IMG_0042.jpg", "IMG_0042.jpg"}}},
        {"empty match at the head",
         {"--regex", "-f", "^", "-r", "new_"},
         Regex(Op::ReplaceInName, L"^", L"new_"),
         {{"xyz", "new_xyz"}, {"中文文件.txt", "new_中文文件.txt"}}},
        {"empty matches everywhere",
         {"--regex", "-f", "x*", "-r", "-"},
         Regex(Op::ReplaceInName, L"x*", L"-"),
         {{"xyz", "--y-z-"}, {"sub/b.txt", "sub/-b-.txt"}}},
        {"anchor at the end of both",
         {"--regex", "-f", "$", "-r", "~", "--in", "both"},
         Regex(Op::ReplaceInBoth, L"$", L"~"),
         {{"IMG_0042.jpg", "IMG_0042~.jpg~"}}},
        {"CJK",
         {"--regex", "-f", "文(.)", "-r", "[$1]"},
         Regex(Op::ReplaceInName, L"文(.)", L"[$1]"),
         {{"中文文件.txt", "中[文]件.txt"}}},
        {"undecodable bytes left intact",
         {"--regex", "-f", "b$", "-r", "\\U$0"},
         Regex(Op::ReplaceInName, L"b$", L"\\U$0"),
         {{"a\\xFFb.txt", "a\\xFFB.txt"}, {"sub/b.txt", "sub/B.txt"}}},
        {"start and step, the width growing",
         {"-m", "n", "--start", "8", "--step", "3"},
         Numbered(L"n", L"1", L"8", L"3", false),
         {{"sub/b.txt", "sub/n8.txt"}, {"sub/IMG_0001.png", "sub/n11.png"}, {"xyz", "n23"}}},
        {"per folder",
         {"-m", "n", "-d", "2", "--start", "5", "--per-folder"},
         Numbered(L"n", L"2", L"5", L"", true),
         {{"sub/b.txt", "sub/n05.txt"},
          {"sub/IMG_0001.png", "sub/n06.png"},
          {"a\\xFFb.txt", "n05.txt"},
          {"中文文件.txt", "n09.txt"}}},
        {"per folder by a step",
         {"-p", "x", "--step", "10", "--per-folder"},
         [] {
             // No start and a step of 10, counted per folder: the second file in "sub" gets 10 and
             // the third top-level file gets 20, so each folder's count starts at 0.
             RuleSet rules = Numbered(L"", L"1", L"", L"10", true);
             rules.prefix = L"x";
             return rules;
         }(),
         {{"sub/IMG_0001.png", "sub/x10.png"}, {"IMG_0042.jpg", "x20.jpg"}}},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The window's names serve as the reference. The command line must give exactly the same
        // map, and the window must also give the expected names.
        const Names window = WindowPreview(m_folder.path(), c.panel);
        EXPECT_EQ(CliPreview(m_folder.path(), c.args), window);
        for (const auto& [oldPath, newPath] : c.expected) {
            // ASSERT rather than EXPECT, so that at() is never called on a missing key.
            ASSERT_TRUE(window.contains(oldPath)) << oldPath;
            EXPECT_EQ(window.at(oldPath), newPath) << oldPath;
        }
    }
}

TEST_F(RegexNumberingRules, RenamesAnUndecodableNameKeepingItsBytes) {
    // The "." in the pattern has to match the undecodable byte as one character, with -x making
    // the rename real.
    const test::CliResult result =
        test::RunCli({"--regex", "-f", "^a(.)b", "-r", "A$1B", "-x", "."}, m_folder.path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_TRUE(
        test::Exists(m_folder.at("a\xFF"
                                 "b.txt")));
    // "IMG_0042.jpg" does not match the pattern, so it must keep its name.
    EXPECT_TRUE(test::Exists(m_folder.at("IMG_0042.jpg")));
}

TEST_F(RegexNumberingRules, UsageErrorsSayWhatIsWrongAndRenameNothing) {
    const struct {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--regex"}, "--regex needs --find"},
        {{"--regex", "-f", "(a"},
         "invalid regular expression: missing closing parenthesis (at "
         "character 2)"},
        {{"--regex", "-f", "中文(", "-r", "x"}, "(at character 3)"},
        {{"--regex", "-f", "IMG", "-r", "$9"},
         "invalid replacement: unknown substring (at "
         "character 2)"},
        {{"-m", "n", "--start", "-1"},
         "--start takes a whole number from 0 to 999999999, not '-1'"},
        {{"--start", "1000000000"}, "not '1000000000'"},
        {{"--start", "3x"}, "not '3x'"},
        {{"--step", "0"}, "--step takes a whole number from 1 to 999999999, not '0'"},
        {{"--step", "-2", "--per-folder"}, "not '-2'"},
        {{"--per-folder", "-f", "a"}, "choose one operation"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-x", "."});
        SCOPED_TRACE(args.front() + " " + c.message);
        const test::CliResult result =
            test::RunCli(args, m_folder.path(), {}, {}, {"QM_LANGUAGE=en"});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // Each error must come as exactly one line on standard error, with nothing else before or
        // after it.
        EXPECT_EQ(test::Lines(result.err).size(), 1u) << result.err;
    }
    // Spot checks that the refused runs left the files in place, at the top level and in the
    // subfolder.
    EXPECT_TRUE(test::Exists(m_folder.at("IMG_0042.jpg")));
    EXPECT_TRUE(test::Exists(m_folder.at("sub/b.txt")));
}

// A pattern that backtracks without end leaves the names it runs away on as they are, says so,
// and still renames the names it matches at once.
TEST_F(RegexNumberingRules, RunawayPatternLeavesThoseNamesAndSaysWhy) {
    // Each long name has 200 "a" followed by "!b". Since no "a" is directly followed by "b",
    // (a+)+b tries every way of splitting the run of a's before failing, which is what makes the
    // regex hit its match limit.
    for (int i = 0; i < 3; ++i)
        m_folder.file("long" + std::to_string(i) + "_" + std::string(200, 'a') + "!b.txt");
    m_folder.file("ab.txt");
    const test::CliResult result =
        test::RunCli({"--regex", "-f", "(a+)+b", "-r", "X", "--json", "."}, m_folder.path(), {}, {},
                     {"QM_LANGUAGE=en"});
    // Names left because of the match limit do not make the run fail; status 0 with a message on
    // standard error is expected.
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("3 names left unchanged: the regular expression reached its match "
                              "limit"),
              std::string::npos)
        << result.err;
    auto shown = test::JsonRenames(result.out);
    // "ab.txt" matches at once and is renamed, while "sub/b.txt" has no "a", fails quickly and
    // stays as it is.
    EXPECT_EQ(shown["ab.txt"], "X.txt");
    EXPECT_EQ(shown["sub/b.txt"], "sub/b.txt");
    const std::string runaway = "long1_" + std::string(200, 'a') + "!b.txt";
    EXPECT_EQ(shown[runaway], runaway);
}

}  // namespace
}  // namespace qm
