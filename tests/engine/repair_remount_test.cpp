// Repair after a remount of an exFAT stick (what a crash or a power loss amounts to there):
// exfat-fuse numbers inodes afresh at each mount, so the journal's files are found by size and
// modification time under its exact names. The run, killed at a point the test picks, is
// restored or kept in full; the fallback's placeholder does not stay under a user's name with
// the content aside; files the run never renamed are not counted as failures. Skipped, with
// the reason, where the machine cannot mount the image.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/repair_run.h"
#include "tests/engine/journal_fixture.h"
#include "tests/engine/mounted_image.h"

namespace qm::test {
namespace {

using Contents = std::map<std::string, std::string>;

bool IsLeftover(const std::string& name, const std::string& content) {
    return name.rfind(".quillmark-", 0) == 0 || name.rfind(".qm-", 0) == 0 || content.empty();
}

TEST(RepairRemountTest, AKilledRunIsRepairedAfterTheStickIsMountedAgain) {
    TempFolder temp;
    test::MountedImage stick(test::MountedImage::Kind::ExFat, temp.path());
    if (!stick.mounted())
        GTEST_SKIP() << "exFAT not tested: " << stick.why();
    // Renames to free names, a swap (through a temporary name), a chain; five files the run
    // leaves alone. Sizes differ, so that size and time tell the files apart.
    const std::vector<std::pair<std::string, std::string>> plan = {
        {"f00", "g00"}, {"f01", "g01"}, {"f02", "g02"}, {"f03", "f04"}, {"f04", "f03"},
        {"f05", "f06"}, {"f06", "f07"}, {"f07", "h07"}, {"f08", "g08"}, {"f09", "g09"}};
    int trial = 0;
    for (const int killAfter : {1, 4, 7}) {
        for (const RepairChoice choice : {RepairChoice::Restore, RepairChoice::Keep}) {
            SCOPED_TRACE("killed after " + std::to_string(killAfter) +
                         (choice == RepairChoice::Restore ? " renames / restore" : " / keep"));
            const std::string folder = stick.path() + "/t" + std::to_string(trial++);
            ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
            Contents before;
            for (int i = 0; i < 15; ++i) {
                char name[8];
                std::snprintf(name, sizeof name, "f%02d", i);
                before[name] = std::string(name) + std::string(static_cast<size_t>(i), '+');
                WriteFile(folder + "/" + name, before[name]);
            }
            std::vector<std::pair<std::string, std::string>> renames;
            for (const auto& [from, to] : plan)
                renames.emplace_back(folder + "/" + from, folder + "/" + to);
            const std::string storeFolder = temp.path() + "/journal" + std::to_string(trial);
            RunKilledAfter(storeFolder, renames, killAfter);
            ASSERT_TRUE(stick.remount());

            JournalStore store(storeFolder);
            const std::vector<JournalInfo> unfinished = FindUnfinishedRuns(store);
            ASSERT_EQ(unfinished.size(), 1u);
            const RepairReport report = RepairRun(store, unfinished[0].id, choice, 2);
            ASSERT_EQ(report.error, JournalError::None);
            EXPECT_GT(report.identified, 0);
            EXPECT_TRUE(FindUnfinishedRuns(store).empty());
            const Contents after = FolderContents(folder);
            if (choice == RepairChoice::Restore) {
                EXPECT_EQ(after, before);
                EXPECT_EQ(report.undo.failed, 0);
                continue;
            }
            std::map<std::string, std::string> nameOf;  // content → name
            for (const auto& [name, content] : after) {
                EXPECT_FALSE(IsLeftover(name, content)) << name;
                EXPECT_TRUE(nameOf.emplace(content, name).second) << content << " twice";
            }
            for (const auto& [name, content] : before) {
                const auto found = nameOf.find(content);
                ASSERT_NE(found, nameOf.end()) << name << " was lost";
                std::string to = name;
                for (const auto& [from, target] : plan) {
                    if (from == name)
                        to = target;
                }
                EXPECT_TRUE(found->second == name || found->second == to) << found->second;
            }
        }
    }
}

TEST(RepairRemountTest, ThePlaceholderDoesNotStayWithTheContentAside) {
    // A swap cut short in its second step: a is aside under the cycle's temporary name and the
    // fallback has claimed a's name with an empty placeholder for b, which the kill left there.
    TempFolder temp;
    test::MountedImage stick(test::MountedImage::Kind::ExFat, temp.path());
    if (!stick.mounted())
        GTEST_SKIP() << "exFAT not tested: " << stick.why();
    for (const RepairChoice choice : {RepairChoice::Restore, RepairChoice::Keep}) {
        SCOPED_TRACE(choice == RepairChoice::Restore ? "restore" : "keep");
        const std::string folder =
            stick.path() + (choice == RepairChoice::Restore ? "/restore" : "/keep");
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        WriteFile(folder + "/a", "content of a");
        WriteFile(folder + "/b", "content of b, longer");
        JournalStore store(temp.path() + "/journal-" + folder.substr(folder.rfind('/') + 1));
        const std::string temporary = folder + "/.quillmark-0123456789abcdef-0.tmp";
        WriteRunningJournal(store, {EntryOf(folder + "/a", folder + "/b", temporary),
                                    EntryOf(folder + "/b", folder + "/a")});
        ASSERT_EQ(rename((folder + "/a").c_str(), temporary.c_str()), 0);
        WriteFile(folder + "/a", "");
        ASSERT_TRUE(stick.remount());

        const std::vector<JournalInfo> unfinished = FindUnfinishedRuns(store);
        ASSERT_EQ(unfinished.size(), 1u);
        ASSERT_EQ(RepairRun(store, unfinished[0].id, choice, 2).error, JournalError::None);
        EXPECT_EQ(FolderContents(folder),
                  (Contents{{"a", "content of a"}, {"b", "content of b, longer"}}));
        EXPECT_TRUE(FindUnfinishedRuns(store).empty());
    }
}

}  // namespace
}  // namespace qm::test
