// The journal folder: private, never reached through a planted link, and holding the newest
// fifty runs; what it reads is a journal of this user's own, never a FIFO, a link, another's
// file or one too large; and a run under way owns its journal.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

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

// Many runs awaiting repair, repaired one after another from the oldest: each that ends older
// than the runs kept goes at once, the runs still awaiting theirs stay.
TEST(JournalStoreTest, RunsRepairedOneAfterAnotherGoOnceOlderThanTheKept) {
    TempFolder temp;
    JournalStore store(temp.path() + "/journal");
    std::vector<std::string> ids;
    const int runs = JournalStore::kKeptRuns + 10;
    for (int i = 0; i < runs; ++i) {
        std::string id;
        ASSERT_EQ(store.write(journalAt(2000 + i, JournalStatus::Running), id), JournalError::None);
        ids.push_back(id);
    }
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(store.setStatus(ids[i], JournalStatus::Finished, 1), JournalError::None);
        EXPECT_EQ(store.list().size(), static_cast<size_t>(runs - i - 1));
    }
    ASSERT_EQ(store.setStatus(ids[10], JournalStatus::Finished, 1), JournalError::None);
    const std::vector<JournalInfo> kept = store.list();
    ASSERT_EQ(kept.size(), static_cast<size_t>(JournalStore::kKeptRuns));
    EXPECT_EQ(kept.back().id, ids[10]);
    EXPECT_EQ(kept.back().header.status, JournalStatus::Finished);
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

// The names in the folder, without reading anything (a FIFO among them must not be opened).
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        names.push_back(item.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Files left in the folder while it was open to others (or made since by mistake) are refused
// on their own merits, checked on the file opened: nothing blocks, nothing large is read, and a
// refused file is set aside out of the listing.
TEST(JournalStoreTest, FilesNotPlainlyOursAreRefusedAndSetAside) {
    struct Case {
        const char* what;
        JournalError error;
        std::function<void(const std::string& path, const std::string& good)> plant;
    };
    const Case cases[] = {
        {"a FIFO", JournalError::Unsafe,
         [](const std::string& path, const std::string&) {
             ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
         }},
        {"a link to a journal of ours", JournalError::Unsafe,
         [](const std::string& path, const std::string& good) {
             ASSERT_EQ(symlink(good.c_str(), path.c_str()), 0);
         }},
        {"writable by others", JournalError::Unsafe,
         [](const std::string& path, const std::string& good) {
             std::filesystem::copy_file(good, path);
             ASSERT_EQ(chmod(path.c_str(), 0602), 0);
         }},
        {"writable by the group", JournalError::Unsafe,
         [](const std::string& path, const std::string& good) {
             std::filesystem::copy_file(good, path);
             ASSERT_EQ(chmod(path.c_str(), 0620), 0);
         }},
        {"a sparse 8 GiB file", JournalError::TooLarge,
         [](const std::string& path, const std::string& good) {
             std::filesystem::copy_file(good, path);
             ASSERT_EQ(truncate(path.c_str(), off_t{8} << 30), 0);
         }},
        {"another user's", JournalError::Unsafe,
         [](const std::string& path, const std::string& good) {
             std::filesystem::copy_file(good, path);
             if (geteuid() != 0)
                 GTEST_SKIP() << "only root can give a file to another user (the last case)";
             ASSERT_EQ(chown(path.c_str(), 4321, 4321), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        JournalStore store(temp.path() + "/journal");
        std::string good;
        ASSERT_EQ(store.write(journalAt(1, JournalStatus::Finished), good), JournalError::None);
        const std::string planted = "20990101-000000-000000000-00001-00.qmj";
        c.plant(store.folder() + "/" + planted, store.folder() + "/" + good);
        if (::testing::Test::IsSkipped())
            return;
        const std::vector<JournalInfo> listed = store.list();
        ASSERT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed[0].id, planted);
        EXPECT_EQ(listed[0].error, c.error);
        RunJournal journal;
        EXPECT_EQ(store.read(planted, journal), c.error);
        EXPECT_EQ(store.setStatus(planted, JournalStatus::Undoing, 0), c.error);
        EXPECT_TRUE(store.temporaryNames(planted).empty());
        EXPECT_TRUE(store.setAside(planted, c.error));
        ASSERT_EQ(store.list(true).size(), 1u);
        EXPECT_EQ(store.list(true)[0].id, good);
        EXPECT_EQ(
            NamesIn(store.folder()),
            (std::vector<std::string>{good, "20990101-000000-000000000-00001-00.qmj.refused"}));
    }
}

TEST(JournalStoreTest, ARunIsNamedByItsFileNameOnly) {
    TempFolder temp;
    JournalStore store(temp.path() + "/state/journal");
    std::string id;
    ASSERT_EQ(store.write(journalAt(1, JournalStatus::Finished), id), JournalError::None);
    // A journal of the right form beside the store, one folder up.
    std::filesystem::copy_file(store.folder() + "/" + id, temp.path() + "/state/outside.qmj");
    for (const std::string& name :
         {std::string("../outside.qmj"), std::string(""), std::string("outside"),
          std::string(".qmj"), "../journal/" + id, store.folder() + "/" + id}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(IsJournalName(name));
        RunJournal journal;
        EXPECT_EQ(store.read(name, journal), JournalError::NotFound);
        EXPECT_EQ(store.setStatus(name, JournalStatus::Undone, 0), JournalError::NotFound);
    }
    EXPECT_TRUE(IsJournalName(id));
}

// A run's journal goes to its file in pieces as it is encoded, its header written last over
// its place: the file holds the very bytes of the journal encoded whole, across many pieces,
// and one too large is refused before anything is written.
TEST(JournalStoreTest, AStreamedJournalHoldsTheBytesEncodedWhole) {
    TempFolder temp;
    JournalStore store(temp.path() + "/state/journal");
    RunJournal header;
    header.timeSeconds = 1765670400;
    header.timeNanos = 5;
    header.folder = "/photos";
    // Two folders, a cycle's temporary name now and then, every identity field: some 1.5 MB.
    const auto entryAt = [](size_t i) {
        static thread_local std::string names[3];
        const std::string_view folder = i % 2 == 0 ? "/photos/" : "/photos/old/";
        names[0] = "IMG_" + std::to_string(i) + ".jpg";
        names[1] = "2025-" + std::to_string(i) + ".jpg";
        names[2] =
            i % 7 == 0 ? std::string(folder) + ".quillmark-" + std::to_string(i) + ".tmp" : "";
        JournalEntryView view;
        view.device = 2049;
        view.inode = 1000000 + i;
        view.oldPath = names[0];
        view.newPath = names[1];
        view.tempPath = names[2];
        view.folder = folder;
        view.identity = static_cast<uint8_t>(i % 16);
        view.size = i * 977;
        view.mtimeSeconds = 1765670400 - static_cast<int64_t>(i);
        view.mtimeNanos = static_cast<uint32_t>(i * 13);
        view.birthSeconds = -static_cast<int64_t>(i);
        view.birthNanos = 7;
        view.generation = static_cast<uint32_t>(i);
        view.mountId = 99;
        return view;
    };
    const size_t count = 40000;
    std::string id;
    ASSERT_EQ(store.write(header, count, entryAt, id), JournalError::None);
    const std::string whole = EncodeJournal(header, count, entryAt);
    ASSERT_GT(whole.size(), 1000000u);
    std::ifstream in(store.folder() + "/" + id, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
    EXPECT_TRUE(written == whole) << written.size() << " bytes written, " << whole.size()
                                  << " encoded whole";
    RunJournal read;
    ASSERT_EQ(DecodeJournal(written, read), JournalError::None);
    EXPECT_EQ(read.entries.size(), count);

    // Some 1.2 GB of names: past any journal a run may write.
    const std::string longName(4000, 'n');
    const auto longEntryAt = [&longName](size_t) {
        JournalEntryView view;
        view.oldPath = longName;
        view.newPath = longName;
        view.folder = "/photos/";
        return view;
    };
    std::string refused;
    EXPECT_EQ(store.write(header, 150000, longEntryAt, refused), JournalError::TooLarge);
    EXPECT_TRUE(refused.empty());
    size_t files = 0;
    for ([[maybe_unused]] const auto& file : std::filesystem::directory_iterator(store.folder()))
        ++files;
    EXPECT_EQ(files, 1u) << "only the first journal is in the folder";
}

// A damaged journal, once told about, is set aside: still listed as damaged for the history,
// never offered again; the temporary names it still holds can be named to the user.
TEST(JournalStoreTest, ADamagedJournalSetAsideStaysListedAsDamaged) {
    TempFolder temp;
    JournalStore store(temp.path() + "/journal");
    RunJournal journal = journalAt(7, JournalStatus::Running);
    journal.entries = {{1, 2, "/f/a", "/f/b", "/f/.quillmark-00ab12cd34ef5678-3.tmp"},
                       {1, 3, "/f/b", "/f/a", ""}};
    std::string id;
    ASSERT_EQ(store.write(journal, id), JournalError::None);
    store.setStatus(id, JournalStatus::Finished, 0);
    // The body's bytes after the header: its checksum no longer matches.
    const std::string path = store.folder() + "/" + id;
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    const off_t end = lseek(fd, 0, SEEK_END);
    ASSERT_EQ(pwrite(fd, "\xff", 1, end - 1), 1);
    close(fd);
    RunJournal read;
    EXPECT_EQ(store.read(id, read), JournalError::Damaged);
    EXPECT_EQ(store.temporaryNames(id),
              std::vector<std::string>{".quillmark-00ab12cd34ef5678-3.tmp"});
    ASSERT_TRUE(store.setAside(id, JournalError::Damaged));
    EXPECT_TRUE(store.list().empty());
    const std::vector<JournalInfo> all = store.list(true);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_TRUE(all[0].setAside);
    EXPECT_EQ(all[0].error, JournalError::Damaged);
}

// A run under way owns its journal: another store (the window, a second command line) sees
// it as running and can neither read it for an undo or a repair nor take it over, until the
// run marks it ended. An undo owns it the same way.
TEST(JournalStoreTest, AJournalUnderWayIsLockedUntilItEnds) {
    TempFolder temp;
    JournalStore run(temp.path() + "/journal");
    JournalStore other(temp.path() + "/journal");
    std::string id;
    ASSERT_EQ(run.write(journalAt(9, JournalStatus::Running), id), JournalError::None);
    EXPECT_TRUE(run.holds(id));
    const auto seenByOther = [&] {
        const std::vector<JournalInfo> listed = other.list();
        return listed.size() == 1 && listed[0].error == JournalError::None && listed[0].running;
    };
    RunJournal journal;
    EXPECT_TRUE(seenByOther());
    EXPECT_FALSE(run.list().at(0).running);
    EXPECT_EQ(other.read(id, journal), JournalError::Busy);
    EXPECT_EQ(other.setStatus(id, JournalStatus::Undoing, 0), JournalError::Busy);
    EXPECT_EQ(run.read(id, journal), JournalError::None);

    ASSERT_EQ(run.setStatus(id, JournalStatus::Finished, 1), JournalError::None);
    EXPECT_FALSE(run.holds(id));
    EXPECT_FALSE(seenByOther());
    ASSERT_EQ(other.setStatus(id, JournalStatus::Undoing, 1), JournalError::None);
    EXPECT_EQ(run.read(id, journal), JournalError::Busy);
    ASSERT_EQ(other.setStatus(id, JournalStatus::Undone, 1), JournalError::None);
    EXPECT_EQ(run.read(id, journal), JournalError::None);
}

}  // namespace
}  // namespace qm::test
