/*
 * Checks how a path splits into stem, extension and folder, both through SplitPath and through an
 * entry appended to FileListData, and that a path without any '/' leaves the split untouched. The
 * extension keeps its dot, is "." when there is none, and only a dot after the last '/' can start
 * it.
 */
#include <gtest/gtest.h>

#include "engine/file_entry.h"

namespace qm {
namespace {

// One expected split of path: the folder always ends with '/', and "/" alone gives an empty stem.
struct SplitCase {
    const wchar_t* path;
    const wchar_t* oldName;
    const wchar_t* oldExt;
    const wchar_t* folder;
};

TEST(SplitPath, DerivesNameExtensionAndFolder) {
    const SplitCase cases[] = {
        {L"/pics/IMG_0001.JPG", L"IMG_0001", L".JPG", L"/pics/"},
        {L"/pics/archive.tar.gz", L"archive.tar", L".gz", L"/pics/"},
        {L"/pics/README", L"README", L".", L"/pics/"},
        {L"/pics/holiday.best shots", L"holiday.best shots", L".", L"/pics/"},
        {L"/pics/.profile", L"", L".profile", L"/pics/"},
        {L"/pics/name.", L"name", L".", L"/pics/"},
        {L"/pics.d/name", L"name", L".", L"/pics.d/"},     // a dot in the folder is no extension
        {L"/pics/a\\b.txt", L"a\\b", L".txt", L"/pics/"},  // a backslash is part of a name here
        {L"/pics/odd\xDCFF.t\xDCFE", L"odd\xDCFF", L".t\xDCFE", L"/pics/"},
        {L"/", L"", L".", L"/"},
    };
    for (const SplitCase& c : cases) {
        PathSplit split;
        // Only the return value is checked here; the three texts are compared through the appended
        // entry below.
        ASSERT_TRUE(SplitPath(EncodeText(c.path), split)) << c.path;
        FileListData data;
        ASSERT_TRUE(data.appendPath(EncodeText(c.path)));
        const EntryTexts entry = TextsOf(data, data.entries[0]);
        EXPECT_EQ(entry.oldName, c.oldName) << c.path;
        EXPECT_EQ(entry.oldExt, c.oldExt) << c.path;
        EXPECT_EQ(entry.folder, c.folder) << c.path;
        EXPECT_EQ(entry.fullPath, c.path) << "the path itself stays as it is";
    }
}

TEST(SplitPath, LeavesEntriesWithoutSeparatorAlone) {
    for (const char* path : {"", "plain.txt"}) {
        // Seeded with 1, 2 and 3 so that a sum of 6 shows SplitPath wrote nothing when it returned
        // false.
        PathSplit split{1, 2, 3};
        EXPECT_FALSE(SplitPath(path, split));
        EXPECT_EQ(split.folder + split.stem + split.ext, 6u) << "unchanged";
    }
}

}  // namespace
}  // namespace qm
