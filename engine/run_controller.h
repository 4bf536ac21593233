#pragma once

#include <atomic>
#include <memory>

#include "engine/rename_run.h"
#include "engine/rename_tally.h"

namespace qm {

class CAdapterFileList;

// What a press of the rename button leads to.
enum class RenamePress {
    BusyNotice,         // a run is in progress: show the busy notice
    Nothing,            // no files
    AskAboutConflicts,  // some new names conflict: ask whether to rename the others first
    Start,              // start the run
};

// The run of the list as every host plays it, the main window and the window-less host alike:
// the busy flag, the conflict check before a run, the plan and its workers, the tally of the
// workers' reports and the summary. The host keeps its part: dialogs, the main-thread delivery
// of reports (IFileListHost::SendRenameSliceDone) and the rule panel. Main thread, except
// busy(), which any thread may read.
class RunController {
public:
    explicit RunController(CAdapterFileList& list);
    ~RunController();

    bool busy() const { return m_busy.load(); }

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

    // A worker's report, on the main thread. Returns true when it completes the run: the
    // summary is due, then finish().
    bool onSliceDone(int renamed, int failed);
    RunSummary summary() const;
    // The totals of the workers' reports so far.
    const RenameTally& tally() const { return m_tally; }
    // After the summary was closed: the totals reset and the busy flag cleared.
    void finish();

    // Progress of the current run: entries finished so far, and the run's entry count.
    int finished() const;
    int total() const;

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
    CAdapterFileList& m_list;
    std::atomic<bool> m_busy{false};
    RenameTally m_tally;
    std::unique_ptr<RenameRun> m_run;
    RenameRun::BeforeFirstRename m_beforeFirstRename;
    RenameRun::AfterEntry m_afterEntry;
    RenameRun::WorkerStart m_workerStart;
    const std::atomic<bool>* m_cancel = nullptr;
};

}  // namespace qm
