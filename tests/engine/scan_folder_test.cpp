/*
 * Tests scanning a folder into a file list. The walk lists subfolders before files, with each
 * level in natural order, or in the folder's own order when asked. Links to folders and unreadable
 * folders are skipped and counted in ScanSkips. Long paths are handled, and ScanFolder's return
 * tells whether anything was found. The last test adds folders through a test host: each folder
 * that yielded files settles once, and files already listed are dropped.
 */
#include "engine/scan_folder.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/file_name_text.h"
#include "platform/folder_listing.h"
#include "tests/engine/test_host.h"
#include "tests/engine/test_support.h"
#include "tests/platform/temp_folder.h"
#include "tests/platform/unprivileged.h"

namespace qm {
namespace {

using test::FullPaths;
using test::TempFolder;
using Paths = std::vector<std::wstring>;

std::wstring wide(const std::string& path) {
    return FileNameToWide(path);
}

class ScanFolderTest : public ::testing::Test {
protected:
    // expectFound is what ScanFolder must return; the tests below pass false for empty, missing or
    // non-folder paths. The paths come back in list order.
    Paths scan(const std::string& folder, bool expectFound = true) {
        CAdapterFileList list;
        EXPECT_EQ(ScanFolder(list, wide(folder)), expectFound);
        return FullPaths(list);
    }
    TempFolder m_temp;
};

TEST_F(ScanFolderTest, WalksSubfoldersFirstThenFilesEachInNaturalOrder) {
    // Created in an order unlike the expected one; the file system delivers its own.
    const std::vector<std::string> expected = {
        "top/A/sub2/deep", "top/A/sub10/deeper", "top/A/one",     "top/b/x9",
        "top/b/x10",       "top/.hidden",        "top/IMG_1.jpg", "top/img_2.jpg",
        "top/IMG_10.jpg",  "top/odd\xFF.bin"};
    for (auto it = expected.rbegin(); it != expected.rend(); ++it)
        m_temp.file(*it);
    // An empty subfolder adds no entry, because only files appear in the expected list.
    m_temp.folder("top/empty");

    Paths paths;
    for (const std::string& relative : expected)
        paths.push_back(wide(m_temp.at(relative)));
    EXPECT_EQ(scan(m_temp.at("top")), paths);
    EXPECT_EQ(scan(m_temp.at("top") + "/"), paths) << "a trailing separator changes nothing";
}

// Enough names that a hash-ordered folder cannot deliver them in order by chance; and a
// folder large enough to be sorted in two halves on two threads, then merged.
TEST_F(ScanFolderTest, ListsALargeFolderInNaturalOrder) {
    // 300 names test ordering in one folder; 20000 is the size the comment above expects to be
    // sorted in two halves on two threads and merged.
    for (const int files : {300, 20000}) {
        const std::string folder = "big" + std::to_string(files);
        // Files are created from the highest number down, the reverse of natural order, where
        // DSC_2 precedes DSC_10.
        for (int i = files - 1; i >= 0; --i)
            m_temp.file(folder + "/DSC_" + std::to_string(i) + ".jpg");
        Paths expected;
        for (int i = 0; i < files; ++i)
            expected.push_back(wide(m_temp.at(folder + "/DSC_" + std::to_string(i) + ".jpg")));
        EXPECT_EQ(scan(m_temp.at(folder)), expected) << files << " files";
    }
}

TEST_F(ScanFolderTest, FindsNothingInEmptyFoldersOrMissingOnes) {
    // top holds two levels of subfolders but not a single file.
    m_temp.folder("top/a/b");
    m_temp.folder("top/c");
    // A tree of folders only, a missing path and a plain file all make ScanFolder return false and
    // add nothing.
    EXPECT_TRUE(scan(m_temp.at("top"), false).empty());
    EXPECT_TRUE(scan(m_temp.at("missing"), false).empty());
    EXPECT_TRUE(scan(m_temp.file("plain"), false).empty());
}

// A link below the chosen folder could lead a rename anywhere on the system: a folder it
// leads to is never entered, whether it lies outside the tree, inside it, or is the tree
// itself; each is counted. A link to a file is an entry as itself.
TEST_F(ScanFolderTest, DoesNotFollowLinksToFoldersBelowTheChosenOneAndCountsThem) {
    m_temp.file("top/a/file1");
    m_temp.file("outside/authorized_keys");
    // A link from inside the tree to a folder outside it.
    ASSERT_EQ(symlink("../../outside", m_temp.at("top/a/out").c_str()), 0);
    ASSERT_EQ(symlink("..", m_temp.at("top/a/up").c_str()), 0);  // back to top
    ASSERT_EQ(symlink("a", m_temp.at("top/b").c_str()), 0);      // a second way into a
    // A link to a file outside the tree is listed under the link's own path, not its target's.
    ASSERT_EQ(symlink("../outside/authorized_keys", m_temp.at("top/keys").c_str()), 0);
    // A link whose target does not exist is listed like a link to a file.
    ASSERT_EQ(symlink("nowhere", m_temp.at("top/dangling").c_str()), 0);

    CAdapterFileList list;
    ScanSkips skips;
    ASSERT_TRUE(ScanFolder(list, wide(m_temp.at("top")), ScanOrder::Natural, &skips));
    EXPECT_EQ(FullPaths(list),
              (Paths{wide(m_temp.at("top/a/file1")), wide(m_temp.at("top/dangling")),
                     wide(m_temp.at("top/keys"))}))
        << "links to files are entries of their own, named as the links";
    // Three folder links are counted: out, up and b. The file link keys and the dangling link
    // count as entries instead.
    EXPECT_EQ(skips.linkedFolders, 3);
    EXPECT_EQ(skips.unreadableFolders, 0);

    // The folder the user chose is read even through a link, as find -H does; the links below
    // it are not.
    ASSERT_EQ(symlink("top", m_temp.at("chosen").c_str()), 0);
    // Through the chosen link, the same three entries are found and the same three inner folder
    // links are skipped.
    CAdapterFileList throughLink;
    ScanSkips skipsThroughLink;
    ASSERT_TRUE(
        ScanFolder(throughLink, wide(m_temp.at("chosen")), ScanOrder::Natural, &skipsThroughLink));
    EXPECT_EQ(throughLink.count(), 3);
    EXPECT_EQ(skipsThroughLink.linkedFolders, 3);
}

// A subfolder that turns into a link between its parent's listing and its own reading (an
// attacker's swap) is not entered either.
TEST_F(ScanFolderTest, ASubfolderReplacedByALinkWhileTheWalkRunsIsNotEntered) {
    m_temp.file("top/sub/inside");
    m_temp.file("outside/secret");
    // The hook lambda captures nothing, so the paths it needs are kept in static variables set
    // just below.
    static std::string swapAt;
    static std::string outside;
    swapAt = m_temp.at("top/sub");
    outside = m_temp.at("outside");
    // When the scanner comes to read top/sub, the hook removes that folder and puts a link to
    // outside in its place, after top's listing already saw a folder there.
    SetFolderReadHook([](const std::string& path) {
        if (path != swapAt)
            return;
        std::filesystem::remove_all(swapAt);
        symlink(outside.c_str(), swapAt.c_str());
    });
    CAdapterFileList list;
    ScanSkips skips;
    ScanFolder(list, wide(m_temp.at("top")), ScanOrder::Natural, &skips);
    // The hook is cleared right after the scan, so scans in later tests are not affected.
    SetFolderReadHook(nullptr);
    // inside was removed with the folder, and the linked outside folder is not entered, so no
    // entries remain.
    EXPECT_EQ(list.count(), 0) << "nothing of the link's folder is listed";
    EXPECT_EQ(skips.linkedFolders, 1);
}

TEST_F(ScanFolderTest, OnDiskOrderKeepsEachFolderAsItListsItsItems) {
    for (int i = 0; i < 300; ++i)
        m_temp.file("top/f" + std::to_string(i));
    m_temp.file("top/sub/inner");
    std::vector<std::string> listed;
    FolderListing listing;
    ASSERT_TRUE(listing.read(m_temp.at("top")));
    // Reads the listing directly to learn the folder's own file order. Folders are left out
    // because the scan puts sub's contents first.
    for (int i = 0; i < listing.size(); ++i) {
        if (listing.kind(i) != FolderItemKind::Folder)
            listed.push_back(std::string(listing.name(i)));
    }
    // sub/inner comes first because subfolders are walked before their parent's files.
    Paths expected{wide(m_temp.at("top/sub/inner"))};
    for (const std::string& name : listed)
        expected.push_back(wide(m_temp.at("top/" + name)));
    CAdapterFileList list;
    ASSERT_TRUE(ScanFolder(list, wide(m_temp.at("top")), ScanOrder::OnDisk));
    EXPECT_EQ(FullPaths(list), expected);
}

TEST_F(ScanFolderTest, HandlesPathsLongerThan259Characters) {
    std::string relative = "top";
    for (int level = 0; level < 12; ++level)
        relative += "/" + std::string(60, static_cast<char>('a' + level));
    const std::string deep = m_temp.file(relative + "/deep.txt");
    // Twelve levels of 60 characters, each with a separator, already make 732 bytes before the
    // temporary folder's path.
    ASSERT_GT(deep.size(), 700u);
    EXPECT_EQ(scan(m_temp.at("top")), Paths{wide(deep)});
}

TEST_F(ScanFolderTest, AnUnreadableFolderContributesNothingAndIsCounted) {
    m_temp.file("top/a/1.txt");
    m_temp.file("top/locked/secret.txt");
    m_temp.file("top/z/2.txt");
    // The temporary folder is made traversable so that only locked, set to mode 0, cannot be read.
    ASSERT_EQ(chmod(m_temp.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(m_temp.at("top/locked").c_str(), 0), 0);
    Paths found;
    ScanSkips skips;
    bool lockedWasReadable = false;
    {
        test::UnprivilegedFileAccess unprivileged;
        // Probes first: a process that can read a folder whatever its mode would list locked, so
        // the test is skipped rather than judged.
        DIR* probe = opendir(m_temp.at("top/locked").c_str());
        lockedWasReadable = probe != nullptr;
        if (probe != nullptr)
            closedir(probe);
        if (!lockedWasReadable) {
            CAdapterFileList list;
            EXPECT_TRUE(ScanFolder(list, wide(m_temp.at("top")), ScanOrder::Natural, &skips));
            found = FullPaths(list);
        }
    }
    // Restores the mode before any skip or check, so the temporary folder stays removable.
    chmod(m_temp.at("top/locked").c_str(), 0755);
    if (lockedWasReadable)
        GTEST_SKIP() << "this process reads folders whatever their mode";
    // Sorted because only which files were found is checked here, not their order.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Paths{wide(m_temp.at("top/a/1.txt")), wide(m_temp.at("top/z/2.txt"))}));
    EXPECT_EQ(skips.unreadableFolders, 1);
    EXPECT_EQ(skips.linkedFolders, 0);
}

TEST_F(ScanFolderTest, AddingFoldersSettlesAfterEachThatHeldFiles) {
    m_temp.file("top/sub/1.txt");
    m_temp.file("top/2.txt");
    m_temp.folder("hollow/inner");
    CAdapterFileList list;
    TestHost host(list);
    test::CountingObserver observer;
    list.registerObserver(&observer);

    // sub comes first, then a folder holding no files, then top, which holds sub's file a second
    // time.
    host.addFolders(
        {wide(m_temp.at("top/sub")), wide(m_temp.at("hollow")), wide(m_temp.at("top"))});
    EXPECT_EQ(host.addActionsSettled(), 2) << "the hollow folder does not settle";
    EXPECT_EQ(list.count(), 2) << "top/sub/1.txt came twice and was dropped the second time";
    EXPECT_EQ(list.textsOf(0).fullPath, wide(m_temp.at("top/sub/1.txt")));
    EXPECT_EQ(list.settledCount(), 2);
    // Numbering runs across the whole list, so the two kept files are shown as 0 and 1.
    EXPECT_EQ(test::ShownNewNames(list), (Paths{L"0.txt", L"1.txt"}));
    EXPECT_EQ(observer.changes, 2);
}

}  // namespace
}  // namespace qm
