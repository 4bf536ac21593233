/*
 * Runs renames through the host on real files and checks each worker's report, the summary shown,
 * the rows' texts afterwards and which rule choice is cleared after a run. It also checks that
 * list actions during a run are refused with a busy notice and leave the list as it was. It checks
 * that rows read while workers write are never half updated, and that an empty list starts
 * nothing. RenameTally and DecideAfterRunClearing are tested directly as well. A second namespace
 * block adds a name that is not UTF-8, followed from folder scan to rename.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "engine/entry_state.h"
#include "engine/rename_tally.h"
#include "tests/engine/run_fixture.h"
#include "tests/engine/test_support.h"

namespace qm {
namespace {

using test::ReadContent;
using test::RunFixture;
using test::ShownNewNames;

// Gives "file0" + extension up to "file<count-1>" + extension, in order.
std::vector<std::string> numberedNames(int count, const char* extension) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("file" + std::to_string(i) + extension);
    return names;
}

// Every worker reports once, and the reports add up to the run's files.
void expectReports(const std::vector<std::pair<int, int>>& reports, size_t workers, int renamed,
                   int failed) {
    // One report per worker even when workers outnumber files, as with three files on eight
    // workers below.
    EXPECT_EQ(reports.size(), workers);
    int renamedSum = 0, failedSum = 0;
    for (const auto& [r, f] : reports) {
        renamedSum += r;
        failedSum += f;
    }
    EXPECT_EQ(renamedSum, renamed);
    EXPECT_EQ(failedSum, failed);
}

class RenameRun : public RunFixture {};

TEST_F(RenameRun, TenFilesOnEightWorkers) {
    m_list.setWorkerCount(8);
    addFiles(numberedNames(10, ".txt"));
    setRules([](RuleSet& r) { r.prefix = L"new_"; });
    runAndWait();

    expectReports(m_host.reports(), 8, 10, 0);
    EXPECT_EQ(m_host.summariesShown(), 1);
    // The summary holds the total, the renamed count and the failed count, as the RenameTally test
    // below shows.
    EXPECT_EQ(m_host.lastSummary(), (RunSummary{10, 10, 0}));
    EXPECT_FALSE(m_host.busy());
    for (int i = 0; i < 10; ++i) {
        const EntryTexts entry = m_list.textsOf(i);
        const std::string name = "new_" + std::to_string(i) + ".txt";
        EXPECT_EQ(entry.state, EntryState::Renamed);
        EXPECT_EQ(entry.fullPath, FileNameToWide(bytesAt(name)));
        // After the run the row's old name is the new one, since it now describes the renamed
        // file.
        EXPECT_EQ(entry.oldName, L"new_" + std::to_wstring(i));
        EXPECT_EQ(entry.oldExt, L".txt");
        EXPECT_EQ(ReadContent(bytesAt(name)), "file" + std::to_string(i) + ".txt");
    }
    // The preview after the run starts from the new names, which the rule reproduces.
    EXPECT_EQ(ShownNewNames(m_list)[3], L"new_3.txt");
}

TEST_F(RenameRun, ThreeFilesOnEightWorkers) {
    m_list.setWorkerCount(8);
    // No rules are set here; with these, the third file ends up named "2", as checked below.
    addFiles(numberedNames(3, ""));
    runAndWait();
    expectReports(m_host.reports(), 8, 3, 0);
    EXPECT_EQ(m_host.lastSummary().total, 3);
    EXPECT_EQ(ReadContent(bytesAt("2")), "file2");
}

TEST_F(RenameRun, ASingleFileGetsTheShortSummary) {
    addFiles({"only.txt"});
    runAndWait();
    EXPECT_EQ(m_host.lastSummary(), (RunSummary{1, 1, 0}));

    // Removing the renamed file makes the second run find its source gone: the entry becomes
    // Modified and counts as failed.
    std::remove(bytesAt("0.txt").c_str());
    runAndWait();
    EXPECT_EQ(m_host.lastSummary(), (RunSummary{1, 0, 1}));
    EXPECT_EQ(m_list.copyEntry(0).state, EntryState::Modified);
}

TEST_F(RenameRun, HeadChoiceIsClearedSoASecondRunChangesNothing) {
    m_list.setWorkerCount(2);
    addFiles({"a.txt", "b.txt", "c"});
    setRules([](RuleSet& r) {
        r.operation = RenameOperation::InsertAtHead;
        r.replaceMode = false;
        r.topText = L"X_";
    });
    runAndWait();
    // The head choice is cleared after the run, so the preview shows the names as they now are.
    EXPECT_EQ(m_host.lastClearing(), AfterRunClearing::DeselectHead);
    EXPECT_EQ(ShownNewNames(m_list), (std::vector<std::wstring>{L"X_a.txt", L"X_b.txt", L"X_c"}));

    runAndWait();
    // The second run still counts three successes, yet no second prefix is added.
    EXPECT_EQ(m_host.lastSummary().succeeded, 3);
    EXPECT_EQ(ReadContent(bytesAt("X_a.txt")), "a.txt");
    EXPECT_EQ(ReadContent(bytesAt("X_c")), "c");
    EXPECT_FALSE(test::Exists(bytesAt("X_X_a.txt")));
}

TEST_F(RenameRun, TypedInsertPositionIsEmptiedAfterTheRun) {
    addFiles({"ab.txt"});
    setRules([](RuleSet& r) {
        r.operation = RenameOperation::InsertAtPosition;
        r.replaceMode = false;
        r.topText = L"-";
        r.bottomText = L"2";
    });
    runAndWait();
    // Inserting "-" at position 2 gives "a-b.txt"; afterwards the typed position is emptied.
    EXPECT_EQ(m_host.lastClearing(), AfterRunClearing::EmptyInsertPosition);
    EXPECT_TRUE(m_host.rules().bottomText.empty());
    EXPECT_EQ(ReadContent(bytesAt("a-b.txt")), "ab.txt");
    EXPECT_EQ(ShownNewNames(m_list), (std::vector<std::wstring>{L"a-b.txt"}));
}

TEST_F(RenameRun, ListActionsDuringARunShowTheBusyNotice) {
    addFiles({"a.txt", "b.txt"});
    test::RecordingListener listener;
    m_list.setListener(&listener);
    // Starts the run; reports are only handled once the pump runs, so the host is still busy.
    m_host.onRenameClicked();
    ASSERT_TRUE(m_host.busy()) << "no report is handled before the pump runs";

    m_host.addFiles({L"/elsewhere/c.txt"});
    m_host.clearList();
    EXPECT_FALSE(m_list.RemoveAt(0));
    m_host.onRenameClicked();
    // Adding, clearing, removing and clicking again each give one busy notice, and the list keeps
    // its two entries.
    EXPECT_EQ(m_host.busyNotices(), 4);
    EXPECT_EQ(m_list.count(), 2);

    // Rule changes are taken but change no entry until the run ends.
    setRules([](RuleSet& r) { r.prefix = L"zz"; });
    ASSERT_TRUE(m_host.waitForRunEnd());
    EXPECT_EQ(m_list.copyEntry(0).state, EntryState::Renamed);
    EXPECT_EQ(ReadContent(bytesAt("0.txt")), "a.txt");
    EXPECT_EQ(ShownNewNames(m_list), (std::vector<std::wstring>{L"zz0.txt", L"zz1.txt"}));
    // Clearing rename states returns the entry to Pending.
    m_list.ClearRenameStates();
    EXPECT_TRUE(m_list.copyEntry(0).state == EntryState::Pending);
}

TEST_F(RenameRun, EmptyListDoesNothing) {
    m_host.onRenameClicked();
    EXPECT_FALSE(m_host.busy());
    EXPECT_EQ(m_host.summariesShown(), 0);
}

// Reads every row on every redraw and checks that no row is seen half updated: a renamed row
// must already carry the name parts of its new path.
class ConsistencyObserver : public IDataSetObserver {
public:
    explicit ConsistencyObserver(const CAdapterFileList& list) : m_list(list) {}
    void onChanged() override { check(); }
    void check() {
        for (int i = 0; i < m_list.count(); ++i) {
            const EntryTexts row = m_list.textsOf(i);
            // An extension of "." means none, so the shown name is the name alone.
            const std::wstring shown = row.oldExt == L"." ? row.oldName : row.oldName + row.oldExt;
            // A row counts as half updated when its path does not equal its folder plus its shown
            // name.
            if (row.fullPath != row.folder + shown)
                ++inconsistent;
        }
        ++checks;
    }
    int checks = 0;
    int inconsistent = 0;

private:
    const CAdapterFileList& m_list;
};

TEST_F(RenameRun, RowsReadDuringARunAreNeverHalfUpdated) {
    m_list.setWorkerCount(4);
    addFiles(numberedNames(400, ".dat"));
    ConsistencyObserver observer(m_list);
    m_list.registerObserver(&observer);
    setRules([](RuleSet& r) { r.prefix = L"renamed_"; });
    m_host.onRenameClicked();
    // Read rows while the workers write them, before any report is handled.
    for (int round = 0; round < 50; ++round)
        observer.check();
    ASSERT_TRUE(m_host.waitForRunEnd());
    EXPECT_EQ(observer.inconsistent, 0);
    // More than the 50 direct checks, because redraws during the run also call check through
    // onChanged.
    EXPECT_GT(observer.checks, 50);
    m_list.unregisterObserver(&observer);
}

// After begin(4) the tally completes only with the fourth report, even when the files are all
// counted earlier; reports (3,1) and (4,2) sum to 7 renamed and 3 failed. A new begin resets both
// totals.
TEST(RenameTally, CompletesWithTheLastWorkersReportAndSummarises) {
    RenameTally tally;
    tally.begin(4);
    EXPECT_FALSE(tally.add(3, 1));
    EXPECT_FALSE(tally.add(4, 2)) << "all files are counted, but a worker is still out";
    EXPECT_FALSE(tally.add(0, 0));
    EXPECT_TRUE(tally.add(0, 0));
    EXPECT_EQ(tally.summary(10), (RunSummary{10, 7, 3}));
    tally.begin(1);
    EXPECT_EQ(tally.renamedTotal() + tally.failedTotal(), 0);
    EXPECT_TRUE(tally.add(0, 1));
    EXPECT_EQ(tally.summary(1), (RunSummary{1, 0, 1}));
}

// Head wins over tail; with neither, a typed insert position is emptied, unless it is already
// empty or replace mode is on.
TEST(AfterRunClearing, DeselectsHeadThenTailElseEmptiesATypedPosition) {
    struct Case {
        bool head, tail, replaceMode, positionEmpty;
        AfterRunClearing expected;
    };
    const Case cases[] = {
        {true, false, false, false, AfterRunClearing::DeselectHead},
        {true, true, false, false, AfterRunClearing::DeselectHead},
        {false, true, false, false, AfterRunClearing::DeselectTail},
        {false, false, false, false, AfterRunClearing::EmptyInsertPosition},
        {false, false, false, true, AfterRunClearing::Nothing},
        {false, false, true, false, AfterRunClearing::Nothing},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideAfterRunClearing(c.head, c.tail, c.replaceMode, c.positionEmpty),
                  c.expected);
    }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST_F(RenameRun, ANameThatIsNotUtf8IsScannedPreviewedAndRenamedByteForByte) {
    const std::string odd = "photo\xFF\xFE-\xE7\x85\xA7.JPG";
    m_temp.file("album/" + odd, "original");
    m_host.addFolders({FileNameToWide(m_temp.at("album"))});
    ASSERT_EQ(m_list.count(), 1);
    // Each byte that is not UTF-8 shows as U+DC00 plus its value, so 0xFF becomes U+DCFF; the
    // valid sequence becomes U+7167.
    EXPECT_EQ(m_list.textsOf(0).oldName, L"photo\xDCFF\xDCFE-\u7167");
    setRules([](RuleSet& r) {
        r.operation = RenameOperation::ReplaceInBoth;
        r.topText = L"JPG";
        r.bottomText = L"jpg";
        r.caseMode = CaseMode::FirstUpper;
    });
    runAndWait();
    EXPECT_EQ(m_list.copyEntry(0).state, EntryState::Renamed);
    // The replacement and first-letter casing give "Photo" and "Jpg", while the undecodable bytes
    // are written back exactly as they were.
    EXPECT_EQ(ReadContent(bytesAt("album/Photo\xFF\xFE-\xE7\x85\xA7.Jpg")), "original");
    EXPECT_FALSE(test::Exists(bytesAt("album/" + odd)));
}

}  // namespace
}  // namespace qm
