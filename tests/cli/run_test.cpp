// quillmark-cli on real folders: the dry run's table, a run with -x and its exit status,
// paths from standard input with names no text encoding can hold.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "tests/cli/cli_json.h"
#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

// Lists each item under the folder by its full path, followed by "/" for a folder or by "=" and
// the file's contents. The sorted list changes if any name, any content or the folder tree
// changes.
std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
        names.push_back(
            item.path().string() +
            (item.is_directory() ? "/" : "=" + test::ReadContent(item.path().string())));
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST(CliRun, DryRunPrintsAnAlignedTableAndTouchesNothing) {
    test::TempFolder folder;
    folder.file("a.txt", "1");
    folder.file("longer name.txt", "2");
    const std::vector<std::string> before = Listing(folder.path());
    const test::CliResult result =
        test::RunCli({"-f", "txt", "-r", "md", "--in", "ext", "a.txt", "longer name.txt"},
                     folder.path(), {}, {}, {"LANG=en_US.UTF-8"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::vector<std::string> lines = test::Lines(result.out);
    ASSERT_GE(lines.size(), 3u);
    // Old names are padded to the length of the longest one, "longer name.txt" with 15 characters,
    // so "a.txt" gets 10 spaces plus the separating space before the arrow.
    EXPECT_EQ(lines[0], "a.txt           → a.md");
    EXPECT_EQ(lines[1], "longer name.txt → longer name.md");
    EXPECT_NE(lines.back().find("dry run"), std::string::npos);
    EXPECT_EQ(Listing(folder.path()), before);
}

TEST(CliRun, DryRunShowsEachConflictAndEndsWithOne) {
    struct ConflictCase {
        const char* name;
        // Files after the given ones exist only to stand in the way.
        std::vector<std::string> files;  // the first ones are given to the command
        std::vector<std::string> args;
        std::vector<std::string> states;  // per given file, in order: code
        int status;
    };
    const ConflictCase cases[] = {
        {"same new name",
         {"x.txt", "x.dat"},
         {"-e", "md", "x.txt", "x.dat"},
         {"duplicate-name", "duplicate-name"},
         1},
        {"target held by a file not in the run",
         {"a.txt", "a.md"},
         {"-e", "md", "a.txt"},
         {"target-exists"},
         1},
        {"a swap: each target is the other's name",
         {"f1.txt", "f0.txt"},
         {"-p", "f", "-e", "txt", "f1.txt", "f0.txt"},
         {"pending", "pending"},
         0},
        {"nothing changes", {"keep.txt"}, {"-f", "zzz", "keep.txt"}, {"unchanged"}, 0},
        {"a separator in the name", {"a.txt"}, {"-i", "sub/", "a.txt"}, {"illegal-name"}, 1},
        {"a name too long",
         {"a.txt"},
         {"-i", std::string(260, 'n'), "a.txt"},
         {"name-too-long"},
         1},
    };
    for (const ConflictCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        // Each file holds its own name as its content, so Listing would notice a file moved under
        // another name.
        for (const std::string& file : c.files)
            folder.file(file, file);
        const std::vector<std::string> before = Listing(folder.path());
        std::vector<std::string> args = c.args;
        args.push_back("--json");
        const test::CliResult result = test::RunCli(args, folder.path());
        EXPECT_EQ(result.status, c.status) << result.err;
        std::vector<std::string> states;
        for (const std::string& line : test::Lines(result.out)) {
            // Only the lines that start with {"old" are per-file rows; the summary line is
            // skipped.
            if (line.rfind("{\"old\"", 0) == 0)
                states.push_back(test::JsonField(line, "state"));
        }
        EXPECT_EQ(states, c.states) << result.out;
        // Even a dry run that reports conflicts must leave the folder exactly as it was.
        EXPECT_EQ(Listing(folder.path()), before);
    }
}

TEST(CliRun, SortOrdersTheNumbering) {
    test::TempFolder folder;
    for (const char* file : {"a/IMG_10.jpg", "a/img_2.jpg", "a/IMG_9.jpg", "b/IMG_1.jpg"})
        folder.file(file);
    const struct {
        const char* order;
        std::vector<std::string> lines;
    } cases[] = {
        {"name",
         {"b/IMG_1.jpg  → x0.jpg", "a/img_2.jpg  → x1.jpg", "a/IMG_9.jpg  → x2.jpg",
          "a/IMG_10.jpg → x3.jpg"}},
        {"path",
         {"a/img_2.jpg  → x0.jpg", "a/IMG_9.jpg  → x1.jpg", "a/IMG_10.jpg → x2.jpg",
          "b/IMG_1.jpg  → x3.jpg"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        const test::CliResult result =
            test::RunCli({"-m", "x", "--sort", c.order, "b", "a"}, folder.path());
        EXPECT_EQ(result.status, 0) << result.err;
        std::vector<std::string> lines = test::Lines(result.out);
        // The dry run's last line is the summary; dropping it leaves only the rows to compare.
        lines.pop_back();  // the summary
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(CliRun, ExecuteRenamesAndReportsEachFileAndTheSummary) {
    test::TempFolder folder;
    folder.file("one.txt", "1");
    folder.file("two.txt", "2");
    const test::CliResult result =
        test::RunCli({"-x", "-f", "o", "-r", "0", "one.txt", "two.txt"}, folder.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test::ReadContent(folder.at("0ne.txt")), "1");
    EXPECT_EQ(test::ReadContent(folder.at("tw0.txt")), "2");
    const std::vector<std::string> lines = test::Lines(result.out);
    // The output is two per-file rows followed by three summary lines: the total, the number
    // succeeded and the number failed.
    ASSERT_EQ(lines.size(), 5u) << result.out;
    EXPECT_EQ(lines[0], "one.txt → 0ne.txt  重命名成功");
    EXPECT_EQ(lines[1], "two.txt → tw0.txt  重命名成功");
    EXPECT_EQ(lines[2], "文件总数：2个文件");
    EXPECT_EQ(lines[3], "2个文件重命名成功!");
    EXPECT_EQ(lines[4], "0个文件重命名失败!");
}

// Enough files for the report to leave in several blocks, in a folder given whole; one file
// conflicts, so that the state column is aligned past a longer name.
TEST(CliRun, AFolderOfManyFilesIsReportedWholeAndInOrder) {
    // 5000 rows make the report long enough to be written in several blocks, and the test checks
    // that none are lost or reordered.
    constexpr int kFiles = 5000;
    test::TempFolder folder;
    const auto name = [](int i, const char* side) {
        char text[64];
        std::snprintf(text, sizeof text, "many/photo of the day %04d_%s.jpeg", i, side);
        return std::string(text);
    };
    for (int i = 0; i < kFiles; ++i)
        folder.file(name(i, "a"), "x");
    // photo 0007_b.jpeg already exists, so renaming 0007_a to it fails. That single failure makes
    // the run's status 1.
    folder.file(name(7, "b"), "in the way");
    const test::CliResult result =
        test::RunCli({"-x", "-f", "_a", "-r", "_b", "many"}, folder.path());
    EXPECT_EQ(result.status, 1) << result.err;
    const std::vector<std::string> lines = test::Lines(result.out);
    // The output holds 5000 rows, one extra row for the file in the way, and three summary lines.
    ASSERT_EQ(lines.size(), static_cast<size_t>(kFiles + 1 + 3));
    size_t arrow = std::string::npos;
    size_t row = 0;
    for (int i = 0; i < kFiles; ++i, ++row) {
        const std::string& line = lines[row];
        // The new name is shown without the "many/" folder, so the first five characters are cut
        // off.
        const std::string shownNew = name(i, "b").substr(5);
        ASSERT_EQ(line.rfind(name(i, "a") + " → " + shownNew, 0), 0u) << line;
        // The state text is five CJK characters, each three bytes in UTF-8, which is why the last
        // 15 bytes are compared.
        EXPECT_EQ(line.substr(line.size() - 15), i == 7 ? "文件已存在" : "重命名成功");
        // The arrow's column is taken from the first row. Every later row, including the
        // conflicting one, must put its arrow in the same column.
        if (arrow == std::string::npos)
            arrow = line.find(" → ");
        EXPECT_EQ(line.find(" → "), arrow) << line;
        if (i == 7) {
            // The file in the way is listed too, and stays (nothing to replace).
            EXPECT_EQ(lines[++row].rfind(name(7, "b"), 0), 0u) << lines[row];
        }
    }
    // The total counts 5001 files, because the file in the way is listed as well.
    EXPECT_EQ(lines[kFiles + 1], "文件总数：5001个文件");
}

TEST(CliRun, AFailedFileMakesTheStatusOneAndIsLeftInPlace) {
    test::TempFolder folder;
    folder.file("a.txt", "a");
    folder.file("b.txt", "b");
    folder.file("taken/a.md", "someone else's");
    folder.file("taken/a.txt", "moving");
    const test::CliResult result =
        test::RunCli({"-x", "--json", "-e", "md", "a.txt", "b.txt", "taken/a.txt"}, folder.path());
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(test::ReadContent(folder.at("taken/a.txt")), "moving");
    EXPECT_EQ(test::ReadContent(folder.at("taken/a.md")), "someone else's");
    EXPECT_EQ(test::ReadContent(folder.at("b.md")), "b");
    const std::vector<std::string> lines = test::Lines(result.out);
    ASSERT_EQ(lines.size(), 4u) << result.out;
    // The third JSON row is the failed file, with its reason in the "text" field. The fourth line
    // is the summary.
    EXPECT_EQ(test::JsonField(lines[2], "old"), "taken/a.txt");
    EXPECT_EQ(test::JsonField(lines[2], "text"), "文件已存在");
    EXPECT_NE(lines[3].find("\"renamed\":2,\"failed\":1"), std::string::npos) << lines[3];
}

TEST(CliRun, NulSeparatedPathsKeepNewlinesAndUndecodableBytes) {
    test::TempFolder folder;
    const std::string odd = "caf\xE9 \xFF.txt";  // Latin-1 bytes: not UTF-8
    const std::string multiLine = "two\nlines.txt";
    folder.file(odd, "odd");
    folder.file(multiLine, "multi");
    folder.file("not given.txt", "left");
    // With -0 the paths on standard input are separated by NUL bytes, so a newline inside a name
    // is kept as part of the name.
    const std::string input = odd + '\0' + multiLine + '\0';

    const test::CliResult dry = test::RunCli({"-0", "-i", "new "}, folder.path(), input);
    EXPECT_EQ(dry.status, 0) << dry.err;
    const std::vector<std::string> lines = test::Lines(dry.out);
    ASSERT_EQ(lines.size(), 3u) << dry.out;
    // Undecodable bytes are shown as \xE9 and \xFF and the newline as \n. The padding is measured
    // on this escaped text: the 14-character second name gets 3 spaces to line up with the
    // 16-character first one.
    EXPECT_EQ(lines[0], "caf\\xE9 \\xFF.txt → new caf\\xE9 \\xFF.txt");
    EXPECT_EQ(lines[1], "two\\nlines.txt   → new two\\nlines.txt");

    const test::CliResult run = test::RunCli({"-0", "-x", "-i", "new "}, folder.path(), input);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(test::ReadContent(folder.at("new " + odd)), "odd");
    EXPECT_EQ(test::ReadContent(folder.at("new " + multiLine)), "multi");
    // Only the paths given on standard input are renamed; the other file keeps its name.
    EXPECT_EQ(test::ReadContent(folder.at("not given.txt")), "left");
}

// A link in the folder given must not lead a run out of it: the folder it leads to is neither
// shown nor renamed, and the user is told. A link to a file is renamed as itself.
TEST(CliRun, LinksBelowTheFolderGivenAreNotFollowed) {
    test::TempFolder folder;
    folder.file("tree/photo.jpg", "photo");
    folder.file("outside/authorized_keys", "keys");
    folder.file("outside/config", "config");
    // The targets are relative, so they resolve from tree/ to the folder outside it and to a file
    // inside that folder.
    ASSERT_EQ(symlink("../outside", folder.at("tree/escape").c_str()), 0);
    ASSERT_EQ(symlink("../outside/config", folder.at("tree/config-link").c_str()), 0);
    const std::vector<std::string> outsideBefore = Listing(folder.at("outside"));

    const test::CliResult dry =
        test::RunCli({"-p", "new_", "tree"}, folder.path(), {}, {}, {"LANG=en_US.UTF-8"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    EXPECT_EQ(dry.out.find("outside"), std::string::npos) << dry.out;
    EXPECT_EQ(dry.out.find("authorized_keys"), std::string::npos) << dry.out;
    // Standard error must hold exactly this one note and nothing else.
    EXPECT_EQ(dry.err,
              "quillmark-cli: skipped 1 link to a folder (links below a folder given are not "
              "followed)\n");

    const test::CliResult run = test::RunCli({"-x", "-p", "new_", "tree"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Listing(folder.at("outside")), outsideBefore);
    // The link to a file, which has no extension, comes first and becomes new_0; it is still a
    // link and still points to the same file. photo.jpg becomes new_1.jpg, and the link to the
    // folder keeps its name.
    EXPECT_TRUE(std::filesystem::is_symlink(folder.at("tree/new_0")));
    EXPECT_EQ(test::ReadContent(folder.at("tree/new_0")), "config") << "the link, renamed";
    EXPECT_EQ(test::ReadContent(folder.at("tree/new_1.jpg")), "photo");
    EXPECT_TRUE(std::filesystem::is_symlink(folder.at("tree/escape")));
}

// A folder named through a link is read, as find -H does, and shown where it really is.
TEST(CliRun, AFolderNamedThroughALinkIsShownWhereItIs) {
    test::TempFolder folder;
    folder.file("real/a.txt");
    ASSERT_EQ(symlink("real", folder.at("alias").c_str()), 0);
    // The path is given through the link "alias", but the row shows the real folder. Only the name
    // is upper-cased, so the extension stays "txt".
    const test::CliResult result = test::RunCli({"-c", "upper", "alias"}, folder.path());
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<std::string> lines = test::Lines(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    EXPECT_EQ(lines[0], "real/a.txt → A.txt");
}

// Sorting must not leave the conflict check judging the order the files were given in:
// 1 2 3 given as 3 2 1 and sorted by name are numbered 0 1 2 without a conflict.
TEST(CliRun, SortedFilesAreCheckedInTheirNewOrder) {
    test::TempFolder folder;
    for (const char* name : {"1", "2", "3"})
        folder.file(name, name);
    // Sorted by name, 1 becomes "0", then 2 takes "1" after 1 has left it, and 3 takes "2" after 2
    // has left it. Checking the files in the order given would instead find those names still in
    // use.
    const test::CliResult dry =
        test::RunCli({"-d", "1", "--sort", "name", "3", "2", "1"}, folder.path());
    EXPECT_EQ(dry.status, 0) << dry.out;
    EXPECT_EQ(dry.out.find("目标已存在"), std::string::npos) << dry.out;

    const test::CliResult run =
        test::RunCli({"-x", "-d", "1", "--sort", "name", "3", "2", "1"}, folder.path());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(test::ReadContent(folder.at("0")), "1");
    EXPECT_EQ(test::ReadContent(folder.at("1")), "2");
    EXPECT_EQ(test::ReadContent(folder.at("2")), "3");
}

// A file given twice, in any spelling, is renamed once; the undo then brings back every name.
TEST(CliRun, APathGivenTwiceIsRenamedOnce) {
    test::TempFolder folder;
    folder.file("2", "two");
    folder.file("y", "why");
    folder.file("sub/z", "zed");
    const std::vector<std::string> before = Listing(folder.path());
    // "2", "./2" and "sub/../2" are the same file, and "sub/z" is also reached through the folder
    // "sub", so only three files are renamed. With --sort none they are numbered 2→0, y→1 and z→2,
    // which stays in "sub".
    const test::CliResult run = test::RunCli(
        {"-x", "-d", "1", "--sort", "none", "2", "2", "./2", "sub/../2", "y", "sub", "sub/z"},
        folder.path());
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(test::ReadContent(folder.at("0")), "two");
    EXPECT_EQ(test::ReadContent(folder.at("1")), "why");
    EXPECT_EQ(test::ReadContent(folder.at("sub/2")), "zed");
    EXPECT_NE(run.out.find("3个文件重命名成功!"), std::string::npos) << run.out;

    // The undo must restore the exact listing taken before the run, including the file in "sub".
    const test::CliResult undo = test::RunCli({"--undo"}, folder.path());
    EXPECT_EQ(undo.status, 0) << undo.out << undo.err;
    EXPECT_EQ(Listing(folder.path()), before);
}

// --sort none numbers a folder's files in the order the folder lists them.
TEST(CliRun, SortNoneKeepsTheOrderFoundOnDisk) {
    test::TempFolder folder;
    for (int i = 0; i < 40; ++i)
        folder.file("many/f" + std::to_string(i));
    std::vector<std::string> onDisk;
    for (const auto& item : std::filesystem::directory_iterator(folder.at("many")))
        onDisk.push_back("many/" + item.path().filename().string());
    std::vector<std::string> natural = onDisk;
    // Sorts by the number after "many/f"; substr(6) removes those six characters.
    std::sort(natural.begin(), natural.end(), [](const std::string& a, const std::string& b) {
        return std::stoi(a.substr(6)) < std::stoi(b.substr(6));
    });
    // If the folder already lists the files in number order, the test cannot tell --sort none
    // apart from a sort, so it is skipped.
    if (natural == onDisk)
        GTEST_SKIP() << "this file system lists the folder in natural order: nothing to tell";
    const test::CliResult result =
        test::RunCli({"-p", "n", "--json", "--sort", "none", "many"}, folder.path());
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::string> shown;
    for (const std::string& line : test::Lines(result.out)) {
        if (line.rfind("{\"old\"", 0) == 0)
            shown.push_back(test::JsonField(line, "old"));
    }
    // The old paths in the JSON rows must follow the directory's own listing order exactly.
    EXPECT_EQ(shown, onDisk);
}

}  // namespace
}  // namespace qm
