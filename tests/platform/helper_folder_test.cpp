// Where the helpers are looked for: the installed private folder relative to the executable
// when it exists, the executable's own folder (a build tree) otherwise.
#include "platform/helper_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "platform/user_folders.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

TEST(HelperFolderTest, InstalledTreeUsesThePrivateFolderBuildTreeTheExecutablesOwn) {
    test::TempFolder tree;
    const std::string bin = tree.folder("prefix/bin") + "/";
    EXPECT_EQ(HelperFolderFor(bin), bin);

    tree.folder("prefix/bin/" + std::string(kHelperFolderFromExecutable));
    EXPECT_EQ(HelperFolderFor(bin), bin + kHelperFolderFromExecutable + "/");
    EXPECT_EQ(HelperFolderFor(""), "");
}

TEST(HelperFolderTest, TheRunningTestFindsItsHelpersBesideItself) {
    // The tests run from the build tree, where the program's helpers sit beside them.
    EXPECT_EQ(HelperFolder(), ExecutableFolder());
}

// A helper is used only when nobody but root or this user could have put it there. Each case
// plants helpers/tool in a fresh folder (0755, the file 0755, both this user's) and changes
// one thing; the tests run as root, who can hand a file to another user.
TEST(HelperFileTest, OnlyFilesNobodyElseCouldPlantAreUsed) {
    constexpr uid_t kNobody = 65534;
    struct Case {
        const char* name;
        std::function<void(const std::string& folder, const std::string& file)> change;
        bool trusted;
        bool missing;
    };
    const Case cases[] = {
        {"as built", [](auto&, auto&) {}, true, false},
        {"file of another user",
         [&](auto&, const std::string& f) { ASSERT_EQ(chown(f.c_str(), kNobody, -1), 0); }, false,
         false},
        {"file writable by its group", [](auto&, auto& f) { chmod(f.c_str(), 0775); }, false,
         false},
        {"file writable by others", [](auto&, auto& f) { chmod(f.c_str(), 0757); }, false, false},
        {"folder of another user",
         [&](const std::string& d, auto&) { ASSERT_EQ(chown(d.c_str(), kNobody, -1), 0); }, false,
         false},
        {"folder writable by others", [](auto& d, auto&) { chmod(d.c_str(), 01777); }, false,
         false},
        {"a link in its place, to a file that passes",
         [](auto& d, const std::string& f) {
             rename(f.c_str(), (d + "/real").c_str());
             ASSERT_EQ(symlink("real", f.c_str()), 0);
         },
         false, false},
        {"a FIFO in its place, which must not hang the check",
         [](auto&, const std::string& f) {
             unlink(f.c_str());
             ASSERT_EQ(mkfifo(f.c_str(), 0600), 0);
         },
         false, false},
        {"nothing there", [](auto&, auto& f) { unlink(f.c_str()); }, false, true},
    };
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give files to another user";
    for (const Case& c : cases) {
        test::TempFolder tree;
        const std::string folder = tree.folder("helpers");
        const std::string file = tree.file("helpers/tool", "#!/bin/sh\n");
        chmod(folder.c_str(), 0755);
        chmod(file.c_str(), 0755);
        c.change(folder, file);
        const HelperFile helper = HelperFile::Open(file);
        EXPECT_EQ(helper.trusted(), c.trusted) << c.name << ": " << helper.refusal();
        EXPECT_EQ(helper.missing(), c.missing) << c.name;
        EXPECT_EQ(helper.refusal().empty(), c.trusted) << c.name;
        if (!c.trusted) {
            EXPECT_EQ(helper.usePath(), "") << c.name;
            continue;
        }
        // The path handed on leads to the file that was checked, even once another folder
        // takes the checked one's place (as whoever may write the folder above could do).
        const std::string use = helper.usePath();
        ASSERT_EQ(rename(folder.c_str(), (folder + "-moved").c_str()), 0);
        tree.file("helpers/tool", "planted");
        EXPECT_EQ(test::ReadContent(use), "#!/bin/sh\n") << c.name;
    }
}

}  // namespace
}  // namespace qm
