#pragma once

#include <atomic>
#include <memory>

#include "engine/rename_run.h"
#include "engine/rename_tally.h"
#include "engine/rule_set.h"

namespace qm {

class CAdapterFileList;
class RunJournalWriter;

// What a press of the rename button leads to.
enum class RenamePress {
    BusyNotice,         // a run is in progress: show the busy notice
    Nothing,            // no files
    AskAboutConflicts,  // some new names conflict: ask whether to rename the others first
    Start,              // start the run
};

// The host's part in the end of a run. After the last worker's report, RunController calls it
// in this order: the journal is marked finished, showRunSummary, then the run is finished (the
// busy flag drops), clearAfterRun with what the rules lose, and refreshAfterRun.
class RunEndHost {
public:
    // The totals are in RunController::tally(). A window shows them modally: the run ends when
    // the summary is closed.
    virtual void showRunSummary() = 0;
    // The rules as the host holds them now (the window: its panel).
    virtual RuleSet rulesAfterRun() const = 0;
    // Takes away what the next press must not apply a second time (see AfterRunClearing).
    virtual void clearAfterRun(AfterRunClearing clearing) = 0;
    // The preview, now from the new names.
    virtual void refreshAfterRun() = 0;

protected:
    ~RunEndHost() = default;
};

// The run of the list as every host plays it, the main window and the window-less hosts alike:
// the busy rule, the conflict check before a run, the plan and its workers, the tally of the
// workers' reports and the end of the run. The host keeps its part: dialogs, the main-thread
// delivery of reports (IFileListHost::SendRenameSliceDone) and the rules (RunEndHost). Main
// thread, except busy(), which any thread may read.
class RunController {
public:
    RunController(CAdapterFileList& list, RunEndHost& host);
    ~RunController();

    // A run, or other work that holds the list's files as a run does (an undo), is under way:
    // adding, clearing, removing, renaming and closing wait for its end.
    bool busy() const { return m_busy.load(); }

    // Other work than a run takes the busy rule: false (and nothing taken) while busy. The
    // holder gives it back with releaseBusy.
    bool holdBusy();
    void releaseBusy();

    // The rename button: with files and no run, the target folders are read again (unless
    // readFoldersAgain is false: they were read a moment ago) and the conflicts counted, and
    // the answer says whether to ask first.
    RenamePress onRenamePressed(bool readFoldersAgain = true);
    // The conflicts found by the last check.
    int conflictCount() const;

    // Starts a run: the folders are read again and the conflicts checked once more, the busy
    // flag is set, the plan made, the hook called, and the workers started. Returns at once;
    // the workers report through the host. snapshotsFresh: onRenamePressed has just read the
    // folders and nothing could have happened since (no question was shown), so they are not
    // read a second time.
    void start(bool snapshotsFresh = false);

    // A worker's report, on the main thread: the rows show the states written so far, and the
    // last report ends the run through the host (see RunEndHost). Returns whether it did.
    bool onSliceDone(int renamed, int failed);
    RunSummary summary() const;
    // The totals of the workers' reports so far.
    const RenameTally& tally() const { return m_tally; }

    // Progress of the current run: entries finished so far, and the run's entry count.
    int finished() const;
    int total() const;

    // Journals every run into writer's store (not owned): the plan before the first rename,
    // the mark when the summary shows. Null: runs keep no journal.
    void setRunJournal(RunJournalWriter* writer);
    // Replaces the hook called before the first rename (the journal's, if one is set: a
    // caller that replaces it writes the journal itself, and the end still marks it).
    void setBeforeFirstRename(RenameRun::BeforeFirstRename hook) {
        m_beforeFirstRename = std::move(hook);
    }
    // Runs started from now on stop when *flag is set (see PlanExecutor::setCancelFlag): the
    // command line's answer to SIGINT and SIGTERM. Null: never.
    void setCancelFlag(const std::atomic<bool>* flag) { m_cancel = flag; }
    // Test seam: called on a worker after each entry it finished (see RenameRun::AfterEntry).
    void setAfterEntry(RenameRun::AfterEntry hook) { m_afterEntry = std::move(hook); }
    // Test seam: called at the start of each worker (see RenameRun::WorkerStart).
    void setWorkerStart(RenameRun::WorkerStart hook) { m_workerStart = std::move(hook); }

private:
    // After the summary: the totals reset, the plan gone, the busy flag cleared.
    void finish();

    CAdapterFileList& m_list;
    RunEndHost& m_host;
    std::atomic<bool> m_busy{false};
    RenameTally m_tally;
    std::unique_ptr<RenameRun> m_run;
    RunJournalWriter* m_journal = nullptr;
    RenameRun::BeforeFirstRename m_beforeFirstRename;
    RenameRun::AfterEntry m_afterEntry;
    RenameRun::WorkerStart m_workerStart;
    const std::atomic<bool>* m_cancel = nullptr;
};

}  // namespace qm
