// Repair on a folder that ignores letter case: "a.txt" and "A.txt" are one directory entry
// there, so a case-only move has no second name to clean up, and the repair must never take
// the other spelling for a second hard link. Tested on NTFS mounted by lowntfs-3g with
// ignore_case (skipped, with the reason, where FUSE cannot be used), with the run cut short
// before its first rename and by a kill after its first, restoring and keeping; and on the
// local file system for an entry whose two names are the very same.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>

#include "engine/repair_run.h"
#include "tests/engine/journal_fixture.h"
#include "tests/engine/mounted_image.h"

namespace qm::test {
namespace {

using Contents = std::map<std::string, std::string>;

// A Running journal of renames between names of folder, as a run about to start writes it.
std::string WriteJournal(JournalStore& store, const std::string& folder,
                         const std::vector<std::pair<std::string, std::string>>& names) {
    std::vector<JournalEntry> entries;
    for (const auto& [from, to] : names)
        entries.push_back(EntryOf(folder + "/" + from, folder + "/" + to));
    return WriteRunningJournal(store, std::move(entries));
}

TEST(RepairCaseTest, ACaseOnlyMoveKeepsItsFileOnAFolderThatIgnoresCase) {
    TempFolder temp;
    test::MountedImage mount(test::MountedImage::Kind::NtfsIgnoreCase, temp.path());
    if (!mount.mounted())
        GTEST_SKIP() << "case-insensitive NTFS not tested: " << mount.why();
    // Upper case for two files, a plain rename whose link-then-unlink step a kill left half
    // done, and an entry that moves onto its own name.
    const std::vector<std::pair<std::string, std::string>> names = {
        {"a.txt", "A.txt"}, {"b.txt", "B.txt"}, {"c.txt", "d.txt"}, {"e.txt", "e.txt"}};
    struct Case {
        const char* what;
        bool killed;  // a real run killed after its first rename, else cut before it
    };
    const Case cases[] = {{"cut short before its first rename", false},
                          {"killed after its first rename", true}};
    int trial = 0;
    for (const Case& c : cases) {
        for (const RepairChoice choice : {RepairChoice::Restore, RepairChoice::Keep}) {
            SCOPED_TRACE(std::string(c.what) +
                         (choice == RepairChoice::Restore ? " / restore" : " / keep"));
            const std::string folder = mount.path() + "/t" + std::to_string(trial++);
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            for (const auto& [from, to] : names)
                WriteFile(folder + "/" + from, "content of " + from);
            JournalStore store(temp.path() + "/journal" + std::to_string(trial));
            if (c.killed) {
                std::vector<std::pair<std::string, std::string>> renames;
                for (const auto& [from, to] : names)
                    renames.emplace_back(folder + "/" + from, folder + "/" + to);
                RunKilledAfter(store.folder(), renames, 1);
            } else {
                WriteJournal(store, folder, names);
            }
            // The half-done step of c.txt → d.txt: its second link.
            if (access((folder + "/c.txt").c_str(), F_OK) == 0) {
                ASSERT_EQ(link((folder + "/c.txt").c_str(), (folder + "/d.txt").c_str()), 0);
            }

            const std::vector<JournalInfo> unfinished = FindUnfinishedRuns(store);
            ASSERT_EQ(unfinished.size(), 1u);
            const RepairReport report = RepairRun(store, unfinished[0].id, choice, 2);
            ASSERT_EQ(report.error, JournalError::None);
            // A file the run never renamed is no failure to restore.
            EXPECT_EQ(report.undo.failed, 0);

            const Contents after = FolderContents(folder);
            EXPECT_EQ(after.size(), names.size());
            std::map<std::string, std::string> nameOf;  // content → name
            for (const auto& [name, content] : after) {
                EXPECT_TRUE(nameOf.emplace(content, name).second) << content << " twice";
                struct stat info {};
                ASSERT_EQ(lstat((folder + "/" + name).c_str(), &info), 0) << name;
                EXPECT_EQ(info.st_nlink, 1u) << name << " still has a second link";
            }
            for (const auto& [from, to] : names) {
                const auto found = nameOf.find("content of " + from);
                ASSERT_NE(found, nameOf.end()) << from << " was lost";
                if (choice == RepairChoice::Restore)
                    EXPECT_EQ(found->second, from);
                else
                    EXPECT_TRUE(found->second == from || found->second == to) << found->second;
            }
        }
    }
}

using RepairSameNameTest = JournalFixture;

TEST_F(RepairSameNameTest, AnEntryMovingOntoItsOwnNameKeepsItsFile) {
    for (const RepairChoice choice : {RepairChoice::Restore, RepairChoice::Keep}) {
        SCOPED_TRACE(choice == RepairChoice::Restore ? "restore" : "keep");
        createFiles({"e"});
        const std::string id = WriteJournal(m_store, files(), {{"e", "e"}});
        ASSERT_EQ(RepairRun(m_store, id, choice, 1).error, JournalError::None);
        EXPECT_EQ(FolderContents(files()), (Contents{{"e", "e"}}));
        ASSERT_TRUE(m_store.remove(id));
    }
}

}  // namespace
}  // namespace qm::test
