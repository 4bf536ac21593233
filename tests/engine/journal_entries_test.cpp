// The journal's record of a plan whose moves carry no ids (a run's moves carry those its
// conflict check listed; UndoOfAListRunTest covers them): each source's device, inode, size
// and modification time exactly as lstat tells them, asked on one thread or several; a move that
// goes nowhere and a source that is gone are left out.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/journaled_run.h"
#include "engine/run_plan.h"
#include "platform/file_identity.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

TEST(JournalEntriesTest, SourcesCarryTheirOwnDeviceAndInode) {
    // A small plan and one large enough to be asked on several threads.
    for (const int count : {3, 20000}) {
        SCOPED_TRACE(count);
        test::TempFolder folder;
        std::vector<PlannedMove> moves;
        for (int i = 0; i < count; ++i) {
            const std::string name = "f" + std::to_string(i);
            folder.file(name);
            moves.push_back({folder.at(name), folder.at("g" + std::to_string(i))});
        }
        folder.file("others/stay");
        moves.push_back({folder.at("others/stay"), folder.at("others/stay")});  // goes nowhere
        moves.push_back({folder.at("gone"), folder.at("there")});               // not on disk
        const RunPlan plan(moves);

        const std::vector<JournalEntryView> entries = JournalEntriesOf(plan);
        ASSERT_EQ(entries.size(), static_cast<size_t>(count));
        for (const JournalEntryView& entry : entries) {
            const std::string oldPath(entry.oldPath);
            struct stat info {};
            ASSERT_EQ(lstat(oldPath.c_str(), &info), 0) << oldPath;
            EXPECT_EQ(entry.device, static_cast<uint64_t>(info.st_dev)) << oldPath;
            EXPECT_EQ(entry.inode, static_cast<uint64_t>(info.st_ino)) << oldPath;
            // And what tells it from a later file under the same inode number.
            EXPECT_NE(entry.identity & kIdentitySizeTime, 0) << oldPath;
            EXPECT_EQ(entry.size, static_cast<uint64_t>(info.st_size)) << oldPath;
            EXPECT_EQ(entry.mtimeSeconds, info.st_mtim.tv_sec) << oldPath;
            EXPECT_EQ(entry.mtimeNanos, static_cast<uint32_t>(info.st_mtim.tv_nsec)) << oldPath;
            // Each field the file system gives, as the journal records it.
            FileIdentity now;
            ASSERT_TRUE(ReadFileIdentity(oldPath, now, true));
            JournalEntry expected;
            SetJournalIdentity(expected, now, !InodeNumbersStable(folder.path()));
            EXPECT_EQ(entry.identity, expected.identity) << oldPath;
            EXPECT_EQ(entry.birthSeconds, expected.birthSeconds) << oldPath;
            EXPECT_EQ(entry.birthNanos, expected.birthNanos) << oldPath;
            EXPECT_EQ(entry.generation, expected.generation) << oldPath;
            EXPECT_EQ(entry.mountId, expected.mountId) << oldPath;
            EXPECT_EQ(entry.newPath, folder.at("g" + oldPath.substr(oldPath.rfind('/') + 2)));
        }
    }
}

}  // namespace
}  // namespace qm
