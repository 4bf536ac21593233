#include "engine/scan_folder.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "engine/headless_host.h"
#include "platform/file_name_text.h"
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
    for (const int files : {300, 20000}) {
        const std::string folder = "big" + std::to_string(files);
        for (int i = files - 1; i >= 0; --i)
            m_temp.file(folder + "/DSC_" + std::to_string(i) + ".jpg");
        Paths expected;
        for (int i = 0; i < files; ++i)
            expected.push_back(wide(m_temp.at(folder + "/DSC_" + std::to_string(i) + ".jpg")));
        EXPECT_EQ(scan(m_temp.at(folder)), expected) << files << " files";
    }
}

TEST_F(ScanFolderTest, FindsNothingInEmptyFoldersOrMissingOnes) {
    m_temp.folder("top/a/b");
    m_temp.folder("top/c");
    EXPECT_TRUE(scan(m_temp.at("top"), false).empty());
    EXPECT_TRUE(scan(m_temp.at("missing"), false).empty());
    EXPECT_TRUE(scan(m_temp.file("plain"), false).empty());
}

TEST_F(ScanFolderTest, FollowsLinksToFoldersWithoutLoopingOnACycle) {
    m_temp.file("top/a/file1");
    ASSERT_EQ(symlink("..", m_temp.at("top/a/up").c_str()), 0);   // back to top: a cycle
    ASSERT_EQ(symlink(".", m_temp.at("top/a/self").c_str()), 0);  // a cycle of one
    ASSERT_EQ(symlink("a", m_temp.at("top/b").c_str()), 0);       // a second way into a
    ASSERT_EQ(symlink("nowhere", m_temp.at("top/dangling").c_str()), 0);
    m_temp.file("outside/file2");
    ASSERT_EQ(symlink("../outside", m_temp.at("top/out").c_str()), 0);

    const Paths found = scan(m_temp.at("top"));
    ASSERT_EQ(found.size(), 3u);
    // a is reached either directly or through b, whichever comes first; then never again.
    const auto has = [&](const std::string& relative) {
        return std::find(found.begin(), found.end(), wide(m_temp.at(relative))) != found.end();
    };
    EXPECT_TRUE(has("top/a/file1") || has("top/b/file1"));
    EXPECT_TRUE(has("top/out/file2"));
    EXPECT_TRUE(has("top/dangling")) << "a dangling link is no folder, so it is a file";
}

TEST_F(ScanFolderTest, HandlesPathsLongerThan259Characters) {
    std::string relative = "top";
    for (int level = 0; level < 12; ++level)
        relative += "/" + std::string(60, static_cast<char>('a' + level));
    const std::string deep = m_temp.file(relative + "/deep.txt");
    ASSERT_GT(deep.size(), 700u);
    EXPECT_EQ(scan(m_temp.at("top")), Paths{wide(deep)});
}

TEST_F(ScanFolderTest, AnUnreadableFolderContributesNothing) {
    m_temp.file("top/a/1.txt");
    m_temp.file("top/locked/secret.txt");
    m_temp.file("top/z/2.txt");
    ASSERT_EQ(chmod(m_temp.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(m_temp.at("top/locked").c_str(), 0), 0);
    Paths found;
    bool lockedWasReadable = false;
    {
        test::UnprivilegedFileAccess unprivileged;
        DIR* probe = opendir(m_temp.at("top/locked").c_str());
        lockedWasReadable = probe != nullptr;
        if (probe != nullptr)
            closedir(probe);
        if (!lockedWasReadable)
            found = scan(m_temp.at("top"));
    }
    chmod(m_temp.at("top/locked").c_str(), 0755);
    if (lockedWasReadable)
        GTEST_SKIP() << "this process reads folders whatever their mode";
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Paths{wide(m_temp.at("top/a/1.txt")), wide(m_temp.at("top/z/2.txt"))}));
}

TEST_F(ScanFolderTest, AddingFoldersSettlesAfterEachThatHeldFiles) {
    m_temp.file("top/sub/1.txt");
    m_temp.file("top/2.txt");
    m_temp.folder("hollow/inner");
    CAdapterFileList list;
    HeadlessHost host(list);
    test::CountingObserver observer;
    list.registerObserver(&observer);

    host.addFolders(
        {wide(m_temp.at("top/sub")), wide(m_temp.at("hollow")), wide(m_temp.at("top"))});
    EXPECT_EQ(host.addActionsSettled(), 2) << "the hollow folder does not settle";
    EXPECT_EQ(list.count(), 2) << "top/sub/1.txt came twice and was dropped the second time";
    EXPECT_EQ(list.entryAt(0).fullPath, wide(m_temp.at("top/sub/1.txt")));
    EXPECT_EQ(list.settledCount(), 2);
    EXPECT_EQ(test::ShownNewNames(list), (Paths{L"0.txt", L"1.txt"}));
    EXPECT_EQ(observer.changes, 2);
}

}  // namespace
}  // namespace qm
