// A real run killed with SIGKILL at a moment the test picks (after a number of renames it
// counts), then repaired: every content is present exactly once, under its old name (Restore)
// or its old or new name (Keep), with no placeholder, temporary name or second link left. On
// ext4, and on exFAT and NTFS-3G images where the machine can mount them: those file systems
// lack the no-replace flag, so the run goes through the fallback whose leftovers the repair
// must clean.

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/repair_run.h"
#include "tests/engine/journal_fixture.h"
#include "tests/engine/mounted_image.h"

namespace qm::test {
namespace {

constexpr int kFiles = 2000;
constexpr int kTrials = 3;

std::string nameOf(const char* prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%04d", prefix, i);
    return name;
}

// Rotations of four, one long chain shifting up, and plain renames to free names.
std::vector<std::pair<std::string, std::string>> planFor(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> renames;
    for (int i = 0; i < kFiles; ++i) {
        std::string target;
        if (i < 1000)
            target = nameOf("f", i / 4 * 4 + (i + 1) % 4);
        else if (i < 1499)
            target = nameOf("f", i + 1);
        else
            target = nameOf("g", i);
        renames.emplace_back(folder + "/" + nameOf("f", i), folder + "/" + target);
    }
    return renames;
}

void killAndRepair(const std::string& folder, const std::string& storeFolder) {
    std::random_device device;
    const char* fixed = std::getenv("QM_KILL_SEED");
    for (int trial = 0; trial < kTrials; ++trial) {
        const unsigned seed = fixed != nullptr
                                  ? static_cast<unsigned>(std::strtoul(fixed, nullptr, 10)) + trial
                                  : device();
        std::mt19937 random(seed);
        const int killAfter = static_cast<int>(random() % (kFiles + 1));
        const RepairChoice choice = random() % 2 == 0 ? RepairChoice::Restore : RepairChoice::Keep;
        std::printf("kill trial %d: seed %u, kill after %d renames, %s\n", trial, seed, killAfter,
                    choice == RepairChoice::Restore ? "restore" : "keep");
        std::fflush(stdout);
        SCOPED_TRACE("seed " + std::to_string(seed));

        const std::string files = folder + "/trial" + std::to_string(trial);
        ASSERT_EQ(mkdir(files.c_str(), 0755), 0);
        for (int i = 0; i < kFiles; ++i) {
            FILE* out = std::fopen((files + "/" + nameOf("f", i)).c_str(), "wb");
            ASSERT_NE(out, nullptr);
            std::fputs(nameOf("c", i).c_str(), out);
            std::fclose(out);
        }
        const auto renames = planFor(files);
        RunKilledAfter(storeFolder, renames, killAfter);

        JournalStore store(storeFolder);
        ASSERT_EQ(store.open(), JournalError::None);
        for (const JournalInfo& unfinished : FindUnfinishedRuns(store))
            ASSERT_EQ(RepairRun(store, unfinished.id, choice, 2).error, JournalError::None);
        EXPECT_TRUE(FindUnfinishedRuns(store).empty());

        const auto contents = FolderContents(files);
        EXPECT_EQ(contents.size(), static_cast<size_t>(kFiles));
        std::map<std::string, std::string> whereIs;  // content → name
        for (const auto& [name, content] : contents) {
            EXPECT_TRUE(whereIs.emplace(content, name).second) << content << " twice";
            struct stat info {};
            ASSERT_EQ(lstat((files + "/" + name).c_str(), &info), 0);
            EXPECT_EQ(info.st_nlink, 1u) << name << " has a second link";
        }
        for (int i = 0; i < kFiles; ++i) {
            const auto found = whereIs.find(nameOf("c", i));
            ASSERT_NE(found, whereIs.end()) << "content " << i << " lost";
            const std::string& oldName = nameOf("f", i);
            const std::string newName =
                renames[static_cast<size_t>(i)].second.substr(files.size() + 1);
            if (choice == RepairChoice::Restore)
                EXPECT_EQ(found->second, oldName);
            else
                EXPECT_TRUE(found->second == oldName || found->second == newName)
                    << "content " << i << " under " << found->second;
        }
        if (::testing::Test::HasFailure())
            return;
    }
}

TEST(RepairKillTest, Ext4) {
    TempFolder temp;
    killAndRepair(temp.path(), temp.path() + "/state/journal");
}

TEST(RepairKillTest, ExFat) {
    TempFolder temp;
    MountedImage image(MountedImage::Kind::ExFat, temp.path());
    if (!image.mounted())
        GTEST_SKIP() << "exFAT image not available: " << image.why();
    killAndRepair(image.path(), temp.path() + "/state/journal");
}

TEST(RepairKillTest, Ntfs3g) {
    TempFolder temp;
    MountedImage image(MountedImage::Kind::Ntfs, temp.path());
    if (!image.mounted())
        GTEST_SKIP() << "NTFS-3G image not available: " << image.why();
    killAndRepair(image.path(), temp.path() + "/state/journal");
}

}  // namespace
}  // namespace qm::test
