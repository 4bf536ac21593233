// The journal folder: private, never reached through a planted link, and holding the newest
// fifty runs.

#include <sys/stat.h>
#include <unistd.h>

#include "engine/journal_store.h"
#include "tests/engine/journal_fixture.h"

namespace qm::test {
namespace {

RunJournal journalAt(int64_t seconds, JournalStatus status) {
    RunJournal journal;
    journal.timeSeconds = seconds;
    journal.status = status;
    journal.folder = "/f";
    journal.entries = {{1, 2, "/f/a", "/f/b", ""}};
    return journal;
}

TEST(JournalStoreTest, DefaultFolderFollowsTheStateHome) {
    const char* saved = getenv("XDG_STATE_HOME");
    const std::string keep = saved != nullptr ? saved : "";
    setenv("XDG_STATE_HOME", "/somewhere/state", 1);
    EXPECT_EQ(JournalStore::DefaultFolder(), "/somewhere/state/Quillmark/journal");
    setenv("XDG_STATE_HOME", "relative/is/ignored", 1);
    setenv("HOME", getenv("HOME") != nullptr ? getenv("HOME") : "/root", 1);
    EXPECT_EQ(JournalStore::DefaultFolder(),
              std::string(getenv("HOME")) + "/.local/state/Quillmark/journal");
    if (saved != nullptr)
        setenv("XDG_STATE_HOME", keep.c_str(), 1);
    else
        unsetenv("XDG_STATE_HOME");
}

TEST(JournalStoreTest, FolderIsCreatedPrivateAndAnOpenOneMadePrivate) {
    TempFolder temp;
    {
        JournalStore store(temp.path() + "/state/Quillmark/journal");
        ASSERT_EQ(store.open(), JournalError::None);
        struct stat info {};
        ASSERT_EQ(stat(store.folder().c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ASSERT_EQ(chmod(store.folder().c_str(), 0755), 0);
    }
    JournalStore again(temp.path() + "/state/Quillmark/journal");
    ASSERT_EQ(again.open(), JournalError::None);
    struct stat info {};
    ASSERT_EQ(stat(again.folder().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(JournalStoreTest, APlantedLinkIsRefusedAndNothingWrittenThroughIt) {
    struct Case {
        const char* link;    // planted under the state home
        const char* target;  // where it points, inside the temporary folder
    };
    const Case cases[] = {
        {"Quillmark", "elsewhere"},
        {"Quillmark/journal", "elsewhere/journal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        TempFolder temp;
        temp.folder("state/Quillmark");
        const std::string target = temp.folder(c.target);
        temp.folder("elsewhere/journal");
        std::filesystem::remove(temp.at(std::string("state/") + c.link));
        ASSERT_EQ(symlink(target.c_str(), temp.at(std::string("state/") + c.link).c_str()), 0);
        JournalStore store(temp.path() + "/state/Quillmark/journal");
        EXPECT_EQ(store.open(), JournalError::Unsafe);
        std::string id;
        EXPECT_NE(store.write(journalAt(1, JournalStatus::Running), id), JournalError::None);
        EXPECT_TRUE(FolderContents(temp.at("elsewhere/journal")).empty());
    }
}

TEST(JournalStoreTest, KeepsTheNewestFiftyAndAnyRunAwaitingRepair) {
    TempFolder temp;
    JournalStore store(temp.path() + "/journal");
    std::string unfinished;
    ASSERT_EQ(store.write(journalAt(1000, JournalStatus::Running), unfinished), JournalError::None);
    std::vector<std::string> ids;
    for (int i = 0; i < JournalStore::kKeptRuns + 3; ++i) {
        std::string id;
        ASSERT_EQ(store.write(journalAt(2000 + i, JournalStatus::Finished), id),
                  JournalError::None);
        ids.push_back(id);
    }
    const std::vector<JournalInfo> kept = store.list();
    ASSERT_EQ(kept.size(), static_cast<size_t>(JournalStore::kKeptRuns) + 1);
    EXPECT_EQ(kept.front().id, ids.back());
    EXPECT_EQ(kept[JournalStore::kKeptRuns - 1].id, ids[3]);
    EXPECT_EQ(kept.back().id, unfinished);
    EXPECT_EQ(kept.back().header.timeSeconds, 1000);
}

// A run's journal is written as running and marked when the run ends; the oldest runs go
// then, and only then, so that nothing but the journal itself comes before the first rename.
TEST(JournalStoreTest, RunsAreKeptToFiftyWhenTheyEnd) {
    TempFolder temp;
    JournalStore store(temp.path() + "/journal");
    for (int i = 0; i < JournalStore::kKeptRuns; ++i) {
        std::string id;
        ASSERT_EQ(store.write(journalAt(2000 + i, JournalStatus::Finished), id),
                  JournalError::None);
    }
    std::string running;
    ASSERT_EQ(store.write(journalAt(3000, JournalStatus::Running), running), JournalError::None);
    EXPECT_EQ(store.list().size(), static_cast<size_t>(JournalStore::kKeptRuns) + 1);
    ASSERT_EQ(store.setStatus(running, JournalStatus::Finished, 1), JournalError::None);
    const std::vector<JournalInfo> kept = store.list();
    ASSERT_EQ(kept.size(), static_cast<size_t>(JournalStore::kKeptRuns));
    EXPECT_EQ(kept.front().id, running);
    EXPECT_EQ(kept.back().header.timeSeconds, 2001);
}

TEST(JournalStoreTest, StatusMarkIsRewrittenAndReadBack) {
    TempFolder temp;
    JournalStore store(temp.path() + "/journal");
    std::string id;
    ASSERT_EQ(store.write(journalAt(5, JournalStatus::Running), id), JournalError::None);
    ASSERT_EQ(store.setStatus(id, JournalStatus::Finished, 1), JournalError::None);
    RunJournal read;
    ASSERT_EQ(store.read(id, read), JournalError::None);
    EXPECT_EQ(read.status, JournalStatus::Finished);
    EXPECT_EQ(read.renamedCount, 1u);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(store.setStatus("missing.qmj", JournalStatus::Finished, 0), JournalError::NotFound);
}

}  // namespace
}  // namespace qm::test
