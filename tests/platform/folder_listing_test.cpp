/*
 * Tests FolderListing, which reads a folder's items with their kinds and gives the folder an
 * identity, and IsFolder, against real files in a temporary folder.
 */
#include "platform/folder_listing.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>

#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

using test::TempFolder;

// Maps each name to its kind, so the tests can look items up whatever order the listing gives.
std::map<std::string, FolderItemKind> itemsOf(const FolderListing& listing) {
    std::map<std::string, FolderItemKind> items;
    for (int i = 0; i < listing.size(); ++i)
        items[std::string(listing.name(i))] = listing.kind(i);
    return items;
}

TEST(FolderListing, ListsEveryItemWithItsKind) {
    TempFolder temp;
    temp.file("plain.txt");
    temp.file(".hidden");
    temp.file("odd\xFF name");
    temp.folder("sub");
    // The link points at a folder yet must be listed as Link, so kinds come from the entry itself
    // and not from what it leads to. The name with byte FF shows that names are kept as raw bytes.
    ASSERT_EQ(symlink("sub", temp.at("link").c_str()), 0);

    FolderListing listing;
    ASSERT_TRUE(listing.read(temp.path()));
    const auto items = itemsOf(listing);
    ASSERT_EQ(items.size(), 5u);  // "." and ".." are left out
    EXPECT_EQ(items.at("plain.txt"), FolderItemKind::File);
    EXPECT_EQ(items.at(".hidden"), FolderItemKind::File);
    EXPECT_EQ(items.at("odd\xFF name"), FolderItemKind::File);
    EXPECT_EQ(items.at("sub"), FolderItemKind::Folder);
    EXPECT_EQ(items.at("link"), FolderItemKind::Link);
}

// sub/deeper/up reaches sub through a link to "..", so equal identities show that the identity
// follows the folder reached, not the path string.
TEST(FolderListing, IdentifiesAFolderWhateverPathReachesIt) {
    TempFolder temp;
    temp.folder("sub/deeper");
    ASSERT_EQ(symlink("..", temp.at("sub/deeper/up").c_str()), 0);
    FolderListing direct, throughLink;
    ASSERT_TRUE(direct.read(temp.at("sub")));
    ASSERT_TRUE(throughLink.read(temp.at("sub/deeper/up")));
    EXPECT_EQ(direct.identity(), throughLink.identity());
}

// After these failed reads the listing holds no items.
TEST(FolderListing, FailsOnWhatIsNoReadableFolder) {
    TempFolder temp;
    FolderListing listing;
    EXPECT_FALSE(listing.read(temp.at("missing")));
    EXPECT_FALSE(listing.read(temp.file("file")));
    EXPECT_EQ(listing.size(), 0);
}

// Unlike the listing's kinds, IsFolder follows links: a link to a folder counts as a folder, and a
// dangling link does not.
TEST(IsFolder, FollowsLinks) {
    TempFolder temp;
    temp.folder("sub");
    ASSERT_EQ(symlink("sub", temp.at("to_folder").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", temp.at("dangling").c_str()), 0);
    EXPECT_TRUE(IsFolder(temp.at("sub")));
    EXPECT_TRUE(IsFolder(temp.at("to_folder")));
    EXPECT_FALSE(IsFolder(temp.at("dangling")));
    EXPECT_FALSE(IsFolder(temp.file("file")));
}

}  // namespace
}  // namespace qm
