// Where the helpers are looked for: the installed private folder relative to the executable
// when it exists, the executable's own folder (a build tree) otherwise.
#include "platform/helper_folder.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qm
