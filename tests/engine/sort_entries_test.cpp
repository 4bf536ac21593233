// Sorting the list by its name and folder columns, and by modified time and size.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/adapter_file_list.h"
#include "engine/refresh_preview.h"
#include "platform/file_name_text.h"
#include "tests/engine/test_host.h"
#include "tests/engine/test_support.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

using Paths = std::vector<std::wstring>;
using Key = CAdapterFileList::SortKey;

// One sort expectation: the key, the direction and the full paths expected afterwards.
struct SortCase {
    const char* what;
    Key key;
    bool descending;
    Paths expected;
};

TEST(SortEntries, OrdersByNameOrFolderInNaturalOrderEitherWay) {
    // a2 and a10, and IMG_9 and IMG_10, differ only in their numbers, so natural order puts 2
    // before 10 and 9 before 10. Case is ignored, so img_2 sorts with the IMG names.
    const Paths added = {L"/b/IMG_10.jpg", L"/a10/img_2.JPG", L"/a2/IMG_10.jpg",
                         L"/a10/notes",    L"/b/IMG_9",       L"/a2/x.txt"};
    // Reversing flips the tie-break too: reversed by name, /b/IMG_10.jpg comes before
    // /a2/IMG_10.jpg.
    const SortCase cases[] = {
        {"by name, the folder breaking ties",
         Key::Name,
         false,
         {L"/a10/img_2.JPG", L"/b/IMG_9", L"/a2/IMG_10.jpg", L"/b/IMG_10.jpg", L"/a10/notes",
          L"/a2/x.txt"}},
        {"by name, reversed",
         Key::Name,
         true,
         {L"/a2/x.txt", L"/a10/notes", L"/b/IMG_10.jpg", L"/a2/IMG_10.jpg", L"/b/IMG_9",
          L"/a10/img_2.JPG"}},
        {"by folder, the name breaking ties",
         Key::Folder,
         false,
         {L"/a2/IMG_10.jpg", L"/a2/x.txt", L"/a10/img_2.JPG", L"/a10/notes", L"/b/IMG_9",
          L"/b/IMG_10.jpg"}},
        {"by folder, reversed",
         Key::Folder,
         true,
         {L"/b/IMG_10.jpg", L"/b/IMG_9", L"/a10/notes", L"/a10/img_2.JPG", L"/a2/x.txt",
          L"/a2/IMG_10.jpg"}},
    };
    for (const SortCase& c : cases) {
        SCOPED_TRACE(c.what);
        CAdapterFileList list;
        for (const std::wstring& path : added)
            list.AddEntry(path);
        list.RemoveDuplicates();
        list.ResetNewNames();
        ASSERT_TRUE(list.SortEntries(c.key, c.descending));
        EXPECT_EQ(test::FullPaths(list), c.expected);
        EXPECT_EQ(list.textsOf(0).newName, list.textsOf(0).oldName) << "entries move whole";
        EXPECT_EQ(list.settledCount(), 6);
    }
}

// Times are set, never waited for. Ties go to the name; a file that is gone by the time of the
// sort comes last either way, and the numbering follows the new order.
TEST(SortEntries, OrdersByModifiedTimeOrSizeEitherWay) {
    test::TempFolder folder;
    struct File {
        const char* name;
        const char* content;
        time_t seconds;
        long nanoseconds;
    };
    // a10 and a2 share 1000 s plus 5 ns, so the name breaks their tie: a2 comes before a10
    // ascending and after it descending. b, at 1000 s plus 1 ns, is oldest. By size the order is
    // a10 (1), c (2), b (3), a2 (4).
    const File files[] = {
        {"c.txt", "xx", 2000, 0},
        {"a10.txt", "x", 1000, 5},
        {"a2.txt", "xxxx", 1000, 5},
        {"b.txt", "xxx", 1000, 1},
    };
    std::vector<std::wstring> added;
    for (const File& f : files) {
        const std::string path = folder.file(f.name, f.content);
        const timespec times[2] = {{f.seconds, f.nanoseconds}, {f.seconds, f.nanoseconds}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        added.push_back(FileNameToWide(path));
    }
    // gone.txt is added but never created, so it has no time or size and ends last in both
    // directions.
    added.push_back(FileNameToWide(folder.at("gone.txt")));
    struct Case {
        Key key;
        bool descending;
        std::vector<std::wstring> expected;  // names, numbered in this order
    };
    const Case cases[] = {
        {Key::Mtime, false, {L"b.txt", L"a2.txt", L"a10.txt", L"c.txt", L"gone.txt"}},
        {Key::Mtime, true, {L"c.txt", L"a10.txt", L"a2.txt", L"b.txt", L"gone.txt"}},
        {Key::Size, false, {L"a10.txt", L"c.txt", L"b.txt", L"a2.txt", L"gone.txt"}},
        {Key::Size, true, {L"a2.txt", L"b.txt", L"c.txt", L"a10.txt", L"gone.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key == Key::Mtime ? "mtime" : "size") +
                     (c.descending ? " descending" : ""));
        CAdapterFileList list;
        for (const std::wstring& path : added)
            list.AddEntry(path);
        list.RemoveDuplicates();
        ASSERT_TRUE(list.SortEntries(c.key, c.descending));
        RuleSet rules;
        rules.mainName = L"n";
        // With main name n, entries are numbered in list order, so n0 goes to whichever file the
        // sort placed first.
        RefreshPreview(list, rules);
        for (int i = 0; i < list.count(); ++i) {
            const EntryTexts texts = list.textsOf(i);
            EXPECT_EQ(texts.oldName + texts.oldExt, c.expected[static_cast<size_t>(i)]);
            EXPECT_EQ(texts.newName, L"n" + std::to_wstring(i));
        }
    }
}

TEST(SortEntries, IsRefusedDuringARun) {
    test::FlagHost host;
    CAdapterFileList list;
    list.setHost(&host);
    list.AddEntry(L"/b");
    list.AddEntry(L"/a");
    // busyFlag makes the host report a run in progress, so SortEntries returns false and the added
    // order /b, /a stays.
    host.busyFlag = true;
    EXPECT_FALSE(list.SortEntries(Key::Name, false));
    EXPECT_EQ(test::FullPaths(list), (Paths{L"/b", L"/a"}));
}

// The conflict check keeps what it gathered of each entry by position: after a sort it must
// judge the new order. Files 1, 2, 3 added as 3, 2, 1 and sorted by name are numbered 0, 1, 2:
// a chain (each leaves the name the next takes), no conflict. Judged by the old order, 2 and 3
// seemed to take names that stay.
TEST(SortEntries, TheConflictCheckAndTheRunFollowTheNewOrder) {
    for (const bool descending : {false, true}) {
        SCOPED_TRACE(descending ? "descending" : "ascending");
        test::TempFolder folder;
        std::vector<std::wstring> added;
        for (const char* name : {"3", "2", "1"})
            added.push_back(FileNameToWide(folder.file(name, name)));
        CAdapterFileList list;
        TestHost host(list);
        // Adding through the host settles the entries in the order 3, 2, 1 and numbers them by
        // that order.
        host.addFiles(added);
        ASSERT_EQ(list.conflictCount(), 0);
        ASSERT_TRUE(list.SortEntries(Key::Name, descending));
        RefreshPreview(list, host.rules());
        EXPECT_EQ(list.conflictCount(), 0);
        for (int i = 0; i < list.count(); ++i)
            EXPECT_EQ(list.entryAt(i).state, EntryState::Pending) << i;

        // The run itself must follow the sorted order too; a conflict would have shown up as a
        // question to the host.
        host.onRenameClicked();
        ASSERT_TRUE(host.waitForRunEnd());
        EXPECT_TRUE(host.conflictQuestions().empty());
        // Ascending 1, 2, 3 become 0, 1, 2; descending 3, 2, 1 become 0, 1, 2.
        const std::vector<std::string> contents = descending
                                                      ? std::vector<std::string>{"3", "2", "1"}
                                                      : std::vector<std::string>{"1", "2", "3"};
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(test::ReadContent(folder.at(std::to_string(i))), contents[i]) << i;
        // In both directions the three files end on 0, 1 and 2, which frees the name 3.
        EXPECT_FALSE(std::filesystem::exists(folder.at("3")));
    }
}

}  // namespace
}  // namespace qm
