#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "engine/adapter_file_list.h"
#include "engine/journaled_run.h"
#include "engine/list_interfaces.h"
#include "engine/rename_tally.h"
#include "engine/report_pump.h"
#include "engine/rule_set.h"
#include "engine/run_controller.h"
#include "engine/scan_folder.h"

namespace qm {

// A stand-in for the main window as the host of the file list, for tests and benchmarks: it
// plays the window's part in a run (busy notice, conflict question, summary, after-run
// clearing, preview) and its add and clear handlers, without dialogs, and notes what a window
// would have shown. The workers' reports are handled on the thread that creates it.
class TestHost : public IFileListHost, private RunEndHost {
public:
    explicit TestHost(CAdapterFileList& list);
    // Waits until every worker of a run still going has reported and left.
    ~TestHost() override;
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    bool busy() const override { return m_run.busy(); }
    void ShowBusyNotice() override { ++m_busyNotices; }
    void SendRenameSliceDone(int renamed, int failed) override;

    // Journals every run into writer's store (not owned), as the window does; without one,
    // runs keep no journal.
    void setRunJournal(RunJournalWriter* writer) { m_run.setRunJournal(writer); }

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
    // answerConflictQuestion (true: rename the others); otherwise the run starts.
    void onRenameClicked();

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
    // Whether the run was still busy when its summary showed (a window's summary is modal,
    // and the run ends when it is closed).
    bool busyAtSummary() const { return m_busyAtSummary; }

private:
    void afterAdd();
    void onSliceDone(int renamed, int failed);

    // RunEndHost
    void showRunSummary() override;
    RuleSet rulesAfterRun() const override { return m_rules; }
    void clearAfterRun(AfterRunClearing clearing) override;
    void refreshAfterRun() override;

    CAdapterFileList& m_list;
    RuleSet m_rules;
    RunController m_run{m_list, *this};
    ReportPump m_pump{[this](int renamed, int failed) { onSliceDone(renamed, failed); }};
    bool m_renameOthers = true;
    std::vector<int> m_conflictQuestions;

    int m_busyNotices = 0;
    int m_addActionsSettled = 0;
    std::vector<std::pair<int, int>> m_reports;
    int m_summariesShown = 0;
    bool m_busyAtSummary = false;
    RunSummary m_lastSummary;
    AfterRunClearing m_lastClearing = AfterRunClearing::Nothing;
};

}  // namespace qm
