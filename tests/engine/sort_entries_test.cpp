// Sorting the list by its name and folder columns.
#include <gtest/gtest.h>

#include "engine/adapter_file_list.h"
#include "tests/engine/test_support.h"

namespace qm {
namespace {

using Paths = std::vector<std::wstring>;
using Key = CAdapterFileList::SortKey;

struct SortCase {
    const char* what;
    Key key;
    bool descending;
    Paths expected;
};

TEST(SortEntries, OrdersByNameOrFolderInNaturalOrderEitherWay) {
    const Paths added = {L"/b/IMG_10.jpg", L"/a10/img_2.JPG", L"/a2/IMG_10.jpg",
                         L"/a10/notes",    L"/b/IMG_9",       L"/a2/x.txt"};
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
        EXPECT_EQ(list.entryAt(0).newName, list.entryAt(0).oldName) << "entries move whole";
        EXPECT_EQ(list.settledCount(), 6);
    }
}

TEST(SortEntries, IsRefusedDuringARun) {
    test::FlagHost host;
    CAdapterFileList list;
    list.setHost(&host);
    list.AddEntry(L"/b");
    list.AddEntry(L"/a");
    host.busyFlag = true;
    EXPECT_FALSE(list.SortEntries(Key::Name, false));
    EXPECT_EQ(test::FullPaths(list), (Paths{L"/b", L"/a"}));
}

}  // namespace
}  // namespace qm
