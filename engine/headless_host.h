#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "engine/adapter_file_list.h"
#include "engine/journaled_run.h"
#include "engine/list_interfaces.h"
#include "engine/rename_tally.h"
#include "engine/rule_set.h"
#include "engine/run_controller.h"
#include "engine/scan_folder.h"

namespace qm {

// A host for the file list without any window: it plays the main window's part in the run
// (busy flag, totals, summary, after-run clearing, preview) and the add and clear handlers,
// with a message pump of its own. Tests and benchmarks use it; the program's main window is the
// real host. The thread that creates it is its main thread.
class HeadlessHost : public IFileListHost {
public:
    explicit HeadlessHost(CAdapterFileList& list);
    // Waits until every worker of a run still going has reported and left.
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    bool busy() const override { return m_run.busy(); }
    void ShowBusyNotice() override { ++m_busyNotices; }
    void SendRenameSliceDone(int renamed, int failed) override;

    // Journals every run into writer's store (not owned), as the window does; without one,
    // runs keep no journal.
    void setRunJournal(RunJournalWriter* writer) {
        m_journal = writer;
        m_run.setBeforeFirstRename(JournalHookOf(writer));
    }

    // Whether the preview is refreshed after a run, as the window does (true by default). A
    // caller that only reads the run's states afterwards spares the second preview.
    void setRefreshAfterRun(bool refresh) { m_refreshAfterRun = refresh; }

    // Whether the rename press reads the target folders again (true by default, as the
    // window's does). A caller that presses at once after adding folders keeps what the scan
    // read.
    void setReadFoldersAtPress(bool read) { m_readFoldersAtPress = read; }

    // The rule panel's values, used by every preview this host runs. After changing them, call
    // onRulesChanged, as the panel does after every edit.
    RuleSet& rules() { return m_rules; }

    // A rule changed: every row shows pending again and the preview is refreshed (during a
    // run neither changes an entry).
    void onRulesChanged();

    // The window's handlers, without dialogs: each shows the busy notice during a run.
    void addFiles(const std::vector<std::wstring>& paths);  // AddEntry each, then AfterAdd
    // ScanFolder each folder in turn, and AfterAdd after each one that held files; what the
    // scans passed over is added to skips when given.
    void addFolders(const std::vector<std::wstring>& folders, ScanOrder order = ScanOrder::Natural,
                    ScanSkips* skips = nullptr);
    void clearList();  // as if the user confirmed
    // Nothing with an empty list; with conflicts the question is answered by
    // answerConflictQuestion (true: rename the others); otherwise StartRename.
    void onRenameClicked();

    // Starts the run (RunController::start).
    void StartRename();

    // The answer to "rename the others?" when conflicts are found (true, 确定, by default), and
    // the conflict counts of the questions asked so far.
    void answerConflictQuestion(bool renameOthers) { m_renameOthers = renameOthers; }
    const std::vector<int>& conflictQuestions() const { return m_conflictQuestions; }

    // The run controller this host plays its part for (hooks, progress).
    RunController& run() { return m_run; }

    // Handles the workers' reports on this thread until the run has ended (its summary shown
    // and closed) or the timeout has passed. Returns whether no run is in progress any more.
    bool waitForRunEnd(std::chrono::milliseconds timeout = std::chrono::seconds(60));

    int busyNotices() const { return m_busyNotices; }
    // How many add actions have ended with AfterAdd.
    int addActionsSettled() const { return m_addActionsSettled; }
    // Every report of the last run, in the order they arrived: (renamed, failed).
    const std::vector<std::pair<int, int>>& reports() const { return m_reports; }
    int summariesShown() const { return m_summariesShown; }
    const RunSummary& lastSummary() const { return m_lastSummary; }
    AfterRunClearing lastClearing() const { return m_lastClearing; }

private:
    struct PendingReport {
        int renamed;
        int failed;
        bool handled;
    };

    void afterAdd();
    void startRun(bool snapshotsFresh);
    void OnRenameSliceDone(int renamed, int failed);
    // Takes the next report off the queue and handles it; lock is held on entry and on exit.
    void handleNext(std::unique_lock<std::mutex>& lock);

    CAdapterFileList& m_list;
    RuleSet m_rules;
    const std::thread::id m_mainThread;
    RunJournalWriter* m_journal = nullptr;
    RunController m_run{m_list};
    bool m_renameOthers = true;
    bool m_refreshAfterRun = true;
    bool m_readFoldersAtPress = true;
    std::vector<int> m_conflictQuestions;

    std::mutex m_mutex;  // guards m_pending, m_sendersInside and PendingReport::handled
    std::condition_variable m_reportArrived;
    std::condition_variable m_reportHandled;
    std::deque<PendingReport*> m_pending;
    int m_sendersInside = 0;

    int m_busyNotices = 0;
    int m_addActionsSettled = 0;
    std::vector<std::pair<int, int>> m_reports;
    int m_summariesShown = 0;
    RunSummary m_lastSummary;
    AfterRunClearing m_lastClearing = AfterRunClearing::Nothing;
};

}  // namespace qm
