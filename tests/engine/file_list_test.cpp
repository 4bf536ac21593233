/*
 * Tests the CAdapterFileList entry list wired to a FlagHost, a RecordingListener and a
 * CountingObserver. The tests cover how AddEntry splits a path, how RemoveAt reports removed rows,
 * and how removal, adding and clearing are refused while the host's busy flag is set. They also
 * cover observer registration and reading entries out of range. The fixture's add helper appends
 * and then calls RemoveDuplicates, so the entries count as settled afterwards.
 */
#include <gtest/gtest.h>

#include "engine/adapter_file_list.h"
#include "tests/engine/test_support.h"

namespace qm {
namespace {

using test::CountingObserver;
using test::FlagHost;
using test::FullPaths;
using test::RecordingListener;

class FileListTest : public ::testing::Test {
protected:
    // The host, listener and observer are attached before any test step, so every notice is
    // counted from the start.
    FileListTest() {
        m_list.setHost(&m_host);
        m_list.setListener(&m_listener);
        m_list.registerObserver(&m_observer);
    }

    void add(std::initializer_list<const wchar_t*> paths) {
        for (const wchar_t* path : paths)
            m_list.AddEntry(path);
        m_list.RemoveDuplicates();
    }

    FlagHost m_host;
    RecordingListener m_listener;
    CountingObserver m_observer;
    CAdapterFileList m_list;
};

TEST_F(FileListTest, AddEntryFillsOnlyThePathAndItsParts) {
    m_list.AddEntry(L"/pics/a.jpg");
    ASSERT_EQ(m_list.count(), 1);
    EXPECT_EQ(m_list.settledCount(), 0) << "settled only by the end of the add action";
    const EntryTexts entry = m_list.textsOf(0);
    // "/pics/a.jpg" splits into name "a", extension ".jpg" with its dot, and folder "/pics/" with
    // its trailing slash.
    EXPECT_EQ(entry.oldName, L"a");
    EXPECT_EQ(entry.oldExt, L".jpg");
    EXPECT_EQ(entry.folder, L"/pics/");
    EXPECT_TRUE(entry.newName.empty() && entry.newExt.empty() &&
                entry.state == EntryState::Pending);
    // AddEntry alone sends no change notice to observers.
    EXPECT_EQ(m_observer.changes, 0);
    m_list.RemoveDuplicates();
    EXPECT_EQ(m_list.settledCount(), 1);
}

TEST_F(FileListTest, RemovingRowsTellsTheListener) {
    add({L"/a/1", L"/a/2", L"/a/3"});
    EXPECT_TRUE(m_list.RemoveAt(1));
    EXPECT_EQ(FullPaths(m_list), (std::vector<std::wstring>{L"/a/1", L"/a/3"}));
    EXPECT_TRUE(m_list.RemoveAt(0));
    EXPECT_TRUE(m_list.RemoveAt(0));
    // The listener gets each removed index, except that the removal which empties the list is
    // reported as -1.
    EXPECT_EQ(m_listener.removed, (std::vector<int>{1, 0, -1}));
    EXPECT_EQ(m_list.settledCount(), 0);
    EXPECT_TRUE(m_list.isEmpty());
}

TEST_F(FileListTest, RemovingIsRefusedDuringARunAndWithoutListener) {
    add({L"/a/1", L"/a/2"});
    m_host.busyFlag = true;
    // While the host is busy, RemoveAt fails and the host gets exactly one busy notice.
    EXPECT_FALSE(m_list.RemoveAt(0));
    EXPECT_EQ(m_host.busyNotices, 1);
    m_host.busyFlag = false;
    // Index 2 equals count and -1 is negative, so both are out of range.
    EXPECT_FALSE(m_list.RemoveAt(2));
    EXPECT_FALSE(m_list.RemoveAt(-1));
    m_list.setListener(nullptr);
    // With no listener set, even a valid index is refused, and the list keeps both entries.
    EXPECT_FALSE(m_list.RemoveAt(0));
    EXPECT_EQ(m_list.count(), 2);
    EXPECT_TRUE(m_listener.removed.empty());
}

TEST_F(FileListTest, ClearingEmptiesAndNotifies) {
    add({L"/a/1", L"/a/2"});
    m_list.ClearEntries();
    EXPECT_TRUE(m_list.isEmpty());
    EXPECT_EQ(m_list.settledCount(), 0);
    // ClearEntries notifies observers exactly once.
    EXPECT_EQ(m_observer.changes, 1);
}

TEST_F(FileListTest, ObserversAreToldOnceEachAndCanLeave) {
    CountingObserver second;
    m_list.registerObserver(&m_observer);  // twice has no effect
    m_list.registerObserver(&second);
    m_list.NotifyChanged();
    EXPECT_EQ(m_observer.changes, 1);
    EXPECT_EQ(second.changes, 1);
    // Once unregistered, only the second observer keeps counting.
    m_list.unregisterObserver(&m_observer);
    m_list.NotifyChanged();
    EXPECT_EQ(m_observer.changes, 1);
    EXPECT_EQ(second.changes, 2);
}

TEST_F(FileListTest, NothingChangesTheArrayDuringARun) {
    add({L"/a/1"});
    m_host.busyFlag = true;
    // While the host is busy, AddEntry and ClearEntries both leave the one entry in place.
    m_list.AddEntry(L"/a/2");
    m_list.ClearEntries();
    EXPECT_EQ(m_list.count(), 1);
}

TEST_F(FileListTest, CopyEntryOutOfRangeIsEmpty) {
    add({L"/a/1"});
    // Out-of-range indices give empty texts rather than failing.
    EXPECT_TRUE(m_list.textsOf(1).fullPath.empty());
    EXPECT_TRUE(m_list.textsOf(-1).fullPath.empty());
}

}  // namespace
}  // namespace qm
