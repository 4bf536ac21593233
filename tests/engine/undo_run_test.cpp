// Undo of journaled runs: every name comes back through chains and cycles; a file that changed
// after the run is left alone and reported; runs are undone newest first, one level at a time;
// a journal that cannot be read changes nothing.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>

#include "engine/adapter_file_list.h"
#include "engine/rename_status.h"
#include "engine/undo_entry_state.h"
#include "engine/undo_run.h"
#include "platform/file_name_text.h"
#include "tests/engine/journal_fixture.h"
#include "tests/engine/test_host.h"

namespace qm::test {
namespace {

using UndoRunTest = JournalFixture;

TEST_F(UndoRunTest, ChainsAndCyclesComeBackUnderEveryOldName) {
    const std::vector<std::string> names = {"f1", "f2", "f3", "a", "b", "x", "y", "z", "p"};
    createFiles(names);
    const auto before = FolderContents(files());
    const JournaledRunResult result = run({
        {"f1", "f2"},
        {"f2", "f3"},
        {"f3", "f4"},  // a chain shifting up
        {"a", "b"},
        {"b", "a"},  // a swap
        {"x", "y"},
        {"y", "z"},
        {"z", "x"},  // a rotation
        {"p", "q"},
    });
    ASSERT_EQ(result.error, JournalError::None);
    ASSERT_EQ(result.renamed, 9);
    EXPECT_EQ(ReadContent(path("f4")), "f3");
    EXPECT_EQ(ReadContent(path("a")), "b");
    EXPECT_EQ(ReadContent(path("x")), "z");

    const UndoReport undo = UndoNewestRun(m_store, 2);
    ASSERT_EQ(undo.error, JournalError::None);
    EXPECT_EQ(undo.id, result.id);
    EXPECT_EQ(undo.restored, 9);
    EXPECT_EQ(undo.failed, 0);
    // Every file under its old name, and no temporary name left behind.
    EXPECT_EQ(FolderContents(files()), before);
}

TEST_F(UndoRunTest, FilesChangedSinceTheRunAreLeftAloneAndReported) {
    createFiles({"a", "b", "c", "d"});
    ASSERT_EQ(run({{"a", "A"}, {"b", "B"}, {"c", "C"}, {"d", "D"}}).renamed, 4);
    // A is replaced by another file (saved beside it and renamed over it, as editors do), B
    // renamed away, and a new file takes c's old name.
    m_temp.file("files/A.new", "someone else's A");
    ASSERT_EQ(rename(path("A.new").c_str(), path("A").c_str()), 0);
    ASSERT_EQ(rename(path("B").c_str(), path("B2").c_str()), 0);
    m_temp.file("files/c", "a new c");

    const UndoReport undo = UndoNewestRun(m_store, 1);
    ASSERT_EQ(undo.error, JournalError::None);
    ASSERT_EQ(undo.items.size(), 4u);
    EXPECT_EQ(undo.items[0].state, UndoState::Changed);
    EXPECT_EQ(undo.items[1].state, UndoState::Changed);
    EXPECT_EQ(undo.items[2].state, UndoState::NameTaken);
    EXPECT_EQ(undo.items[3].state, UndoState::Restored);
    EXPECT_EQ(undo.restored, 1);
    EXPECT_EQ(undo.failed, 3);
    const std::map<std::string, std::string> expected = {
        {"A", "someone else's A"}, {"B2", "b"}, {"C", "c"}, {"c", "a new c"}, {"d", "d"}};
    EXPECT_EQ(FolderContents(files()), expected);
}

TEST_F(UndoRunTest, RunsAreUndoneNewestFirstOneLevelAtATime) {
    createFiles({"a", "k"});
    const JournaledRunResult first = run({{"a", "b"}});
    const JournaledRunResult second = run({{"b", "c"}, {"k", "l"}});
    ASSERT_EQ(second.renamed, 2);

    JournalInfo next;
    ASSERT_EQ(FindNewestUndoable(m_store, next), JournalError::None);
    EXPECT_EQ(next.id, second.id);
    EXPECT_EQ(next.header.renamedCount, 2u);
    EXPECT_EQ(UndoNewestRun(m_store, 2).restored, 2);
    EXPECT_EQ(FolderContents(files()),
              (std::map<std::string, std::string>{{"b", "a"}, {"k", "k"}}));

    ASSERT_EQ(FindNewestUndoable(m_store, next), JournalError::None);
    EXPECT_EQ(next.id, first.id);
    EXPECT_EQ(UndoNewestRun(m_store, 2).restored, 1);
    EXPECT_EQ(FolderContents(files()),
              (std::map<std::string, std::string>{{"a", "a"}, {"k", "k"}}));

    EXPECT_EQ(UndoNewestRun(m_store, 2).error, JournalError::NotFound);
    const std::vector<JournalInfo> kept = m_store.list();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].header.status, JournalStatus::Undone);
    EXPECT_EQ(kept[1].header.status, JournalStatus::Undone);
}

TEST_F(UndoRunTest, ACycleGoesAsideUnderTheNameTheJournalFixes) {
    // The undo of a swap sends one file aside under UndoTempPath, so a repair after an undo cut
    // short knows where to look. Held by someone else, that name is never replaced: the swap
    // stays as it is. Holding the file an interrupted undo left there, the undo goes on.
    createFiles({"a", "b"});
    const JournaledRunResult result = run({{"a", "b"}, {"b", "a"}});
    ASSERT_EQ(result.renamed, 2);
    RunJournal journal;
    ASSERT_EQ(m_store.read(result.id, journal), JournalError::None);
    const std::string aside = UndoTempPath(journal, 0);
    m_temp.file("files/" + aside.substr(aside.rfind('/') + 1), "foreign");

    UndoReport blocked;
    UndoJournalEntries(journal, 2, blocked);
    EXPECT_EQ(blocked.restored, 0);
    EXPECT_EQ(blocked.items[0].state, UndoState::NameTaken);
    const std::map<std::string, std::string> swapped = {{"a", "b"}, {"b", "a"}};
    std::map<std::string, std::string> withForeign = swapped;
    withForeign[aside.substr(aside.rfind('/') + 1)] = "foreign";
    EXPECT_EQ(FolderContents(files()), withForeign);

    // An undo cut short after the file under b (a's content) went aside.
    ASSERT_EQ(unlink(aside.c_str()), 0);
    ASSERT_EQ(m_store.setStatus(result.id, JournalStatus::Undoing, 2), JournalError::None);
    ASSERT_EQ(rename(path("b").c_str(), aside.c_str()), 0);
    const UndoReport undo = UndoNewestRun(m_store, 2);
    EXPECT_EQ(undo.restored, 2);
    EXPECT_EQ(FolderContents(files()),
              (std::map<std::string, std::string>{{"a", "a"}, {"b", "b"}}));
}

TEST_F(UndoRunTest, AJournalThatCannotBeReadChangesNothing) {
    createFiles({"a", "b"});
    const JournaledRunResult result = run({{"a", "A"}, {"b", "B"}});
    const std::string journalPath = m_store.folder() + "/" + result.id;
    const std::string good = ReadContent(journalPath);
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"garbage", std::string(good.size(), '\x5a')},
        {"one entry byte altered", good.substr(0, good.size() - 3) + "zzz"},
    };
    for (const Case& c : cases) {
        std::ofstream(journalPath, std::ios::binary | std::ios::trunc) << c.bytes;
        const UndoReport undo = UndoNewestRun(m_store, 2);
        EXPECT_NE(undo.error, JournalError::None) << c.what;
        EXPECT_EQ(ReadContent(journalPath), c.bytes) << c.what;
        EXPECT_EQ(FolderContents(files()),
                  (std::map<std::string, std::string>{{"A", "a"}, {"B", "b"}}))
            << c.what;
    }
}

TEST_F(UndoRunTest, ANewFileThatTookTheNameAndInodeIsNotMoved) {
    // a2 → b2, then b2 deleted and a new b2 written, which the file system may give the same
    // inode number: the journal is made to say exactly that, so that only the file's birth
    // (or, without one, its size and time) can tell the new file from the renamed one.
    createFiles({"a2"});
    const JournaledRunResult result = run({{"a2", "b2"}});
    ASSERT_EQ(result.renamed, 1);
    RunJournal journal;
    ASSERT_EQ(m_store.read(result.id, journal), JournalError::None);
    ASSERT_EQ(unlink(path("b2").c_str()), 0);
    m_temp.file("files/b2", "a new file, not the renamed one");
    struct stat info {};
    ASSERT_EQ(lstat(path("b2").c_str(), &info), 0);
    journal.entries[0].inode = static_cast<uint64_t>(info.st_ino);
    std::string id;
    ASSERT_EQ(m_store.write(journal, id), JournalError::None);

    const UndoReport undo = UndoRun(m_store, id, 1);
    ASSERT_EQ(undo.error, JournalError::None);
    ASSERT_EQ(undo.items.size(), 1u);
    EXPECT_EQ(undo.items[0].state, UndoState::Changed);
    EXPECT_EQ(undo.restored, 0);
    EXPECT_EQ(FolderContents(files()),
              (std::map<std::string, std::string>{{"b2", "a new file, not the renamed one"}}));
}

TEST_F(UndoRunTest, AnUndoThatRestoresNothingLeavesTheRunToTryAgain) {
    // The older run's file moved on with the newer run: undoing the older first finds it
    // changed and restores nothing, which must not close the older run for good.
    createFiles({"a"});
    const JournaledRunResult older = run({{"a", "b"}});
    ASSERT_EQ(run({{"b", "c"}}).renamed, 1);
    const UndoReport tooEarly = UndoRun(m_store, older.id, 1);
    EXPECT_EQ(tooEarly.restored, 0);
    EXPECT_EQ(tooEarly.failed, 1);
    RunJournal header;
    ASSERT_EQ(m_store.read(older.id, header), JournalError::None);
    EXPECT_EQ(header.status, JournalStatus::Finished);

    EXPECT_EQ(UndoNewestRun(m_store, 1).restored, 1);  // the newer run: c → b
    EXPECT_EQ(UndoNewestRun(m_store, 1).restored, 1);  // then the older: b → a
    EXPECT_EQ(FolderContents(files()), (std::map<std::string, std::string>{{"a", "a"}}));
}

TEST_F(UndoRunTest, ARunCutShortIsRepairedNotPassedOver) {
    // A finished run, then one cut short while its link-then-unlink step had left a second
    // link and a cycle's file stood aside. The undo takes the run cut short, not the older
    // one, and cleans up as the repair does.
    createFiles({"x", "a", "c", "d"});
    const JournaledRunResult older = run({{"x", "y"}});
    const std::string cut = WriteRunningJournal(
        m_store, {EntryOf(path("a"), path("b")), EntryOf(path("c"), path("d"), path(".t")),
                  EntryOf(path("d"), path("c"))});
    ASSERT_EQ(link(path("a").c_str(), path("b").c_str()), 0);
    ASSERT_EQ(rename(path("c").c_str(), path(".t").c_str()), 0);

    JournalInfo next;
    ASSERT_EQ(FindNewestUndoable(m_store, next), JournalError::None);
    EXPECT_EQ(next.id, cut);
    const UndoReport undo = UndoNewestRun(m_store, 2);
    ASSERT_EQ(undo.error, JournalError::None);
    EXPECT_EQ(undo.id, cut);
    EXPECT_EQ(FolderContents(files()),
              (std::map<std::string, std::string>{{"a", "a"}, {"c", "c"}, {"d", "d"}, {"y", "x"}}));
    struct stat info {};
    ASSERT_EQ(lstat(path("a").c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1u);
    RunJournal after;
    ASSERT_EQ(m_store.read(cut, after), JournalError::None);
    EXPECT_EQ(after.status, JournalStatus::Undone);
    ASSERT_EQ(m_store.read(older.id, after), JournalError::None);
    EXPECT_EQ(after.status, JournalStatus::Finished);
}

TEST(UndoOfAListRunTest, TheListsRunIsJournaledAndUndone) {
    TempFolder temp;
    CAdapterFileList list;
    TestHost host(list);
    RunJournalWriter journal(temp.path() + "/journal");
    host.setRunJournal(&journal);
    std::vector<std::wstring> paths;
    for (const char* name : {"x.txt", "y.txt", "keep.txt"})
        paths.push_back(FileNameToWide(temp.file(std::string("files/") + name, name)));
    host.addFiles(paths);
    host.rules().operation = RenameOperation::NameTemplate;
    host.rules().mainName = L"n";
    host.onRulesChanged();
    host.onRenameClicked();
    ASSERT_TRUE(host.waitForRunEnd());
    ASSERT_EQ(journal.lastError(), JournalError::None);

    JournalInfo newest;
    ASSERT_EQ(FindNewestUndoable(journal.store(), newest), JournalError::None);
    EXPECT_EQ(newest.header.status, JournalStatus::Finished);
    EXPECT_EQ(newest.header.renamedCount, 3u);
    const UndoReport undo = UndoNewestRun(journal.store(), 2);
    EXPECT_EQ(undo.restored, 3);
    EXPECT_EQ(FolderContents(temp.at("files")),
              (std::map<std::string, std::string>{
                  {"x.txt", "x.txt"}, {"y.txt", "y.txt"}, {"keep.txt", "keep.txt"}}));
}

// A run and an undo judge a move's end alike: the state an undone file shows is the state the
// run would show for the same outcome (a move done reads Restored instead of Renamed).
TEST(UndoStateTest, AnUndoShowsEachOutcomeAsARunWould) {
    const MoveOutcome outcomes[] = {
        {MoveStatus::Moved, 0},          {MoveStatus::Blocked, 0},
        {MoveStatus::NotSameFile, 0},    {MoveStatus::Failed, EEXIST},
        {MoveStatus::Failed, ENOTEMPTY}, {MoveStatus::Failed, ENOENT},
        {MoveStatus::Failed, EINVAL},    {MoveStatus::Failed, ENAMETOOLONG},
        {MoveStatus::Failed, EACCES},    {MoveStatus::Failed, ECANCELED},
    };
    for (const MoveOutcome& outcome : outcomes) {
        const EntryState run = StateOfMove(outcome);
        UndoItem item;
        item.state = UndoStateOfMove(outcome);
        item.error = outcome.error;
        EXPECT_EQ(EntryStateOfUndo(item), run == EntryState::Renamed ? EntryState::Restored : run)
            << static_cast<int>(outcome.status) << " " << outcome.error;
    }
}

// Everything below root with its content (folders end with '/'), sorted.
std::vector<std::string> TreeOf(const std::string& root) {
    std::vector<std::string> items;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        const std::string relative = item.path().string().substr(root.size() + 1);
        items.push_back(item.is_directory() ? relative + "/"
                                            : relative + "=" + ReadContent(item.path().string()));
    }
    std::sort(items.begin(), items.end());
    return items;
}

// A list holding folders themselves and files inside them, the folders first: the run renames
// the files, then the inner folder, then the outer one, all in one run on several workers; the
// list follows its files to their folders' new paths, and the undo puts every name back.
TEST(UndoOfAListRunTest, AFolderAndTheFilesInsideItAreRenamedInOneRunAndUndoneWhole) {
    TempFolder temp;
    CAdapterFileList list;
    list.setWorkerCount(4);
    TestHost host(list);
    RunJournalWriter journal(temp.path() + "/journal");
    host.setRunJournal(&journal);
    const std::string root = temp.folder("files");
    temp.file("files/album.2024/a.jpg", "a");
    temp.file("files/album.2024/inner/b.jpg", "b");
    temp.file("files/album.2024/inner/c.jpg", "c");
    const std::vector<std::string> before = TreeOf(root);
    list.AddFolderEntry(root + "/album.2024");
    list.AddFolderEntry(root + "/album.2024/inner/");
    host.addFiles({FileNameToWide(root + "/album.2024/a.jpg"),
                   FileNameToWide(root + "/album.2024/inner/b.jpg")});
    host.rules().operation = RenameOperation::NameTemplate;
    host.rules().mainName = L"n";
    host.onRulesChanged();
    host.onRenameClicked();
    ASSERT_TRUE(host.waitForRunEnd());
    ASSERT_EQ(journal.lastError(), JournalError::None);
    // A folder's name has no extension: "album.2024" is numbered whole.
    const std::vector<std::string> renamed{"n0/", "n0/n1/", "n0/n1/c.jpg=c", "n0/n1/n3.jpg=b",
                                           "n0/n2.jpg=a"};
    EXPECT_EQ(TreeOf(root), renamed);
    std::vector<std::string> listed;
    for (int i = 0; i < list.count(); ++i) {
        const std::string path = list.data().pathOf(list.entryAt(i));
        EXPECT_EQ(list.entryAt(i).state, EntryState::Renamed) << path;
        listed.push_back(path.substr(root.size() + 1));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"n0", "n0/n1", "n0/n2.jpg", "n0/n1/n3.jpg"}));

    const UndoReport undo = UndoNewestRun(journal.store(), 4);
    EXPECT_EQ(undo.error, JournalError::None);
    EXPECT_EQ(undo.restored, 4);
    EXPECT_EQ(undo.failed, 0);
    EXPECT_EQ(TreeOf(root), before);
}

// Two folders that swap names (a cycle) with a file listed in each: every entry of the list
// still names its own file afterwards, so that a second run renames the right one.
TEST(UndoOfAListRunTest, FilesInTwoFoldersThatSwapNamesAreFollowed) {
    TempFolder temp;
    CAdapterFileList list;
    TestHost host(list);
    const std::string root = temp.folder("files");
    temp.file("files/1/x", "in one");
    temp.file("files/0/x", "in zero");
    list.AddFolderEntry(root + "/1");
    list.AddFolderEntry(root + "/0");
    host.addFiles({FileNameToWide(root + "/1/x"), FileNameToWide(root + "/0/x")});
    host.rules().operation = RenameOperation::NameTemplate;
    host.onRulesChanged();
    host.onRenameClicked();
    ASSERT_TRUE(host.waitForRunEnd());
    EXPECT_EQ(ReadContent(root + "/0/2"), "in one");
    EXPECT_EQ(ReadContent(root + "/1/3"), "in zero");
    EXPECT_EQ(ReadContent(list.data().pathOf(list.entryAt(2))), "in one");
    EXPECT_EQ(ReadContent(list.data().pathOf(list.entryAt(3))), "in zero");
}

}  // namespace
}  // namespace qm::test
