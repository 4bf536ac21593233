#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/adapter_file_list.h"
#include "engine/list_interfaces.h"
#include "engine/rename_tally.h"
#include "engine/report_pump.h"
#include "engine/rule_steps.h"
#include "engine/run_controller.h"
#include "engine/scan_folder.h"

namespace qm::cli {

// The command line's host of the file list: it plays the window's part in adding files and in
// a run (the rules, the workers' reports handled on the thread that creates it, the summary)
// without dialogs. A conflict question is answered yes; nothing is refreshed after the run,
// whose states are what the command line reports.
class CliHost : public IFileListHost, private RunEndHost {
public:
    explicit CliHost(CAdapterFileList& list);
    // Waits until every worker of a run still going has reported and left.
    ~CliHost() override;
    CliHost(const CliHost&) = delete;
    CliHost& operator=(const CliHost&) = delete;

    bool busy() const override { return m_run.busy(); }
    // Nothing changes the list during a run of the command line.
    void ShowBusyNotice() override {}
    void SendRenameSliceDone(int renamed, int failed) override { m_reports.send(renamed, failed); }

    // The rules every preview uses: the steps of --then, then the last group's rule.
    RuleSteps& rules() { return m_rules; }
    // The run controller (journal, hooks, cancel flag, progress).
    RunController& run() { return m_run; }

    // A run of files (file-name bytes) as one add action (AddEntry each, then the settling
    // preview).
    // With folders, each path is a folder renamed itself (AddFolderEntry).
    void addFiles(const std::vector<std::string>& paths, bool folders = false);
    // A folder as the add-folder button; what the scan passed over is added to skips.
    void addFolder(const std::wstring& folder, ScanOrder order, ScanSkips* skips);

    // The rename button, pressed at once after the adding: the folders as the scans read them
    // serve the conflict check. Conflicting files stay in place and the others are renamed.
    void pressRename();
    // Handles the workers' reports until the run has ended or the timeout has passed. Returns
    // whether no run is in progress any more.
    bool waitForRunEnd(std::chrono::milliseconds timeout);
    // The summary of the last run.
    const RunSummary& lastSummary() const { return m_lastSummary; }
    // Called as a run ends, once every worker has reported and before the list lets go of the
    // names the run started from (on the thread that waits for the run's end).
    void setAtRunEnd(std::function<void()> atRunEnd) { m_atRunEnd = std::move(atRunEnd); }

private:
    void showRunSummary() override;
    RuleSet rulesAfterRun() const override { return m_rules.panel; }
    void clearAfterRun(AfterRunClearing clearing) override;
    void refreshAfterRun() override {}

    CAdapterFileList& m_list;
    RuleSteps m_rules;
    RunController m_run{m_list, *this};
    ReportPump m_reports{[this](int renamed, int failed) { m_run.onSliceDone(renamed, failed); }};
    RunSummary m_lastSummary;
    std::function<void()> m_atRunEnd;
};

}  // namespace qm::cli
