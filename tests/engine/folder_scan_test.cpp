// The folder scan on a worker: what it hands over while it is held in the middle of its walk,
// cancelling it there, and several folders in one scan.
#include <gtest/gtest.h>

#include <atomic>

#include "engine/scan_folder.h"
#include "platform/file_name_text.h"
#include "tests/platform/folder_gate.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

using test::FolderGate;
using test::TempFolder;
using Paths = std::vector<std::wstring>;

Paths PathsOf(const FileBatch& batch) {
    Paths paths;
    for (const FileBatch::Run& run : batch.runs) {
        uint32_t start = 0;
        for (const uint32_t end : run.ends) {
            paths.push_back(FileNameToWide(run.folder + run.names.substr(start, end - start)));
            start = end;
        }
    }
    return paths;
}

// Waits for the wakes of the worker on this thread, the way the window's event loop does.
FolderScan::Progress TakeUntil(FolderScan& scan, FolderScan::Progress wanted) {
    FolderScan::Progress progress = FolderScan::Progress::Waiting;
    while ((progress = scan.TakeFound(1)) != wanted && progress != FolderScan::Progress::Finished) {
        if (progress == FolderScan::Progress::Waiting)
            scan.WaitForFound();
    }
    return progress;
}

class FolderScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Walk order: a (two files), held, later, then top's own file.
        m_temp.file("top/a/1.txt");
        m_temp.file("top/a/2.txt");
        m_temp.file("top/held/3.txt");
        m_temp.file("top/later/4.txt");
        m_temp.file("top/5.txt");
    }
    std::wstring at(const std::string& relative) const {
        return FileNameToWide(m_temp.at(relative));
    }
    TempFolder m_temp;
    std::atomic<int> m_wakes{0};
};

TEST_F(FolderScanTest, HeldMidWalkItHasCountedWhatCameBeforeAndThenDeliversAllInOrder) {
    FolderGate gate("held");
    FolderScan scan({at("top")}, [this] { ++m_wakes; });
    ASSERT_TRUE(scan.Start());
    gate.waitUntilHeld();
    EXPECT_EQ(scan.foundCount(), 2);
    EXPECT_GE(m_wakes.load(), 1) << "the owner was told that a's files are ready";
    scan.WaitForFound();
    EXPECT_EQ(scan.TakeFound(), FolderScan::Progress::Waiting) << "the walk is still held";

    gate.open();
    EXPECT_EQ(TakeUntil(scan, FolderScan::Progress::Finished), FolderScan::Progress::Finished);
    EXPECT_EQ(scan.foundCount(), 5);
    EXPECT_EQ(PathsOf(scan.TakeFolderEntries(0)),
              (Paths{at("top/a/1.txt"), at("top/a/2.txt"), at("top/held/3.txt"),
                     at("top/later/4.txt"), at("top/5.txt")}));
    EXPECT_TRUE(scan.TakeFolderEntries(0).empty()) << "the entries were moved out";
}

TEST_F(FolderScanTest, CancelledWhileHeldItReadsNoFurtherFolderAndKeepsNothing) {
    FolderGate gate("held");
    FolderScan scan({at("top"), at("top/a")}, [this] { ++m_wakes; });
    ASSERT_TRUE(scan.Start());
    gate.waitUntilHeld();
    scan.Cancel();
    const int wakesAtCancel = m_wakes.load();
    gate.open();
    // The worker still ends its walk; only the end is signalled to a waiter.
    while (scan.TakeFound() != FolderScan::Progress::Finished)
        scan.WaitForFound();
    EXPECT_TRUE(scan.cancelled());
    EXPECT_EQ(m_wakes.load(), wakesAtCancel) << "no wake after Cancel";
    const std::vector<std::string> read = gate.foldersRead();
    ASSERT_FALSE(read.empty());
    EXPECT_EQ(read.back(), m_temp.at("top/held")) << "no folder read after the held one";
    for (int i = 0; i < scan.folderCount(); ++i)
        EXPECT_TRUE(scan.TakeFolderEntries(i).empty());
}

TEST_F(FolderScanTest, KeepsTheEntriesOfEachChosenFolderApart) {
    FolderScan scan({at("top/held"), at("missing"), at("top/a")}, nullptr);
    scan.Walk();
    EXPECT_EQ(scan.TakeFound(), FolderScan::Progress::Finished);
    ASSERT_EQ(scan.folderCount(), 3);
    EXPECT_EQ(PathsOf(scan.TakeFolderEntries(0)), Paths{at("top/held/3.txt")});
    EXPECT_TRUE(scan.TakeFolderEntries(1).empty());
    EXPECT_EQ(PathsOf(scan.TakeFolderEntries(2)), (Paths{at("top/a/1.txt"), at("top/a/2.txt")}));
}

}  // namespace
}  // namespace qm
