// quillmark-cli --dirs: the folders given are renamed themselves (a folder's whole name is its
// stem), with the files inside them that are listed too, in one run that --undo takes back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

// Everything below root, folders marked with a trailing '/', sorted.
std::vector<std::string> Tree(const std::string& root) {
    // Paths are made relative by cutting off root and one separator, so root must be given without
    // a trailing separator. Sorting makes the comparison independent of the iterator's order.
    std::vector<std::string> items;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        std::string relative = item.path().string().substr(root.size() + 1);
        if (item.is_directory())
            relative += '/';
        items.push_back(relative);
    }
    std::sort(items.begin(), items.end());
    return items;
}

TEST(CliDirs, FoldersAreRenamedThemselvesInsideOutAndUndone) {
    struct Case {
        const char* what;
        std::vector<std::string> made;  // a trailing '/' makes a folder
        std::vector<std::string> args;  // then -x
        int status;
        std::vector<std::string> after;
    };
    // "_x" at the tail lands after ".v2", because a whole folder name is its stem. A rename onto
    // the existing b leaves all three folders as they were and exits 1. a, ./a and a/ are one
    // folder. Under upper case the files go before their folders, z.txt keeps its name because it
    // is not given, and extensions stay as they were.
    const Case cases[] = {
        {"a folder's dots are part of its name",
         {"album.v2/", "album.v2/a.txt"},
         {"-i", "_x", "--at", "tail", "album.v2"},
         0,
         {"album.v2_x/", "album.v2_x/a.txt"}},
        {"a target that exists stays a conflict",
         {"a/", "b/", "c/"},
         {"-f", "a", "-r", "b", "a", "c"},
         1,
         {"a/", "b/", "c/"}},
        {"a folder given twice is renamed once",
         {"a/"},
         {"-i", "_x", "--at", "tail", "a", "./a", "a/"},
         0,
         {"a_x/"}},
        {"files inside a renamed folder go first, deepest first",
         {"top/", "top/x.txt", "top/sub/", "top/sub/y.txt", "top/sub/z.txt"},
         {"-c", "upper", "top", "top/sub", "top/x.txt", "top/sub/y.txt"},
         0,
         {"TOP/", "TOP/SUB/", "TOP/SUB/Y.txt", "TOP/SUB/z.txt", "TOP/X.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder files;
        test::TempFolder state;
        for (const std::string& item : c.made) {
            if (item.back() == '/')
                files.folder(item);
            else
                files.file(item);
        }
        const std::vector<std::string> before = Tree(files.path());
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"--dirs", "-x"});
        const test::CliResult run = test::RunCli(args, files.path(), {}, state.path());
        EXPECT_EQ(run.status, c.status) << run.err << run.out;
        EXPECT_EQ(Tree(files.path()), c.after);
        // --undo runs in every case, but its status is checked only when the run changed the tree:
        // in the conflict case nothing was renamed. Either way the tree must end equal to the
        // first one.
        const test::CliResult undo = test::RunCli({"--undo"}, files.path(), {}, state.path());
        if (c.after != before) {
            EXPECT_EQ(undo.status, 0) << undo.err << undo.out;
        }
        EXPECT_EQ(Tree(files.path()), before);
    }
}

}  // namespace
}  // namespace qm
