#include "engine/run_controller.h"

#include "engine/adapter_file_list.h"
#include "engine/journaled_run.h"

namespace qm {

RunController::RunController(CAdapterFileList& list, RunEndHost& host)
    : m_list(list), m_host(host) {}
RunController::~RunController() = default;

bool RunController::holdBusy() {
    bool idle = false;
    return m_busy.compare_exchange_strong(idle, true);
}

void RunController::releaseBusy() {
    m_busy = false;
}

void RunController::setRunJournal(RunJournalWriter* writer) {
    m_journal = writer;
    m_beforeFirstRename = JournalHookOf(writer);
}

int RunController::conflictCount() const {
    return m_list.conflictCount();
}

RenamePress RunController::onRenamePressed(bool readFoldersAgain) {
    if (busy())
        return RenamePress::BusyNotice;
    if (m_list.settledCount() == 0)
        return RenamePress::Nothing;
    // The states of an earlier run give way to what a run now would do.
    m_list.ClearRenameStates();
    if (readFoldersAgain)
        m_list.RefreshFolderSnapshots();
    else
        m_list.CheckConflicts();
    return m_list.conflictCount() > 0 ? RenamePress::AskAboutConflicts : RenamePress::Start;
}

void RunController::start(bool snapshotsFresh) {
    // The disk may have changed since the question was asked; the run goes by what is there
    // now (and RENAME_NOREPLACE still guards each rename).
    if (!snapshotsFresh) {
        m_list.ClearRenameStates();
        m_list.RefreshFolderSnapshots();
    }
    m_busy = true;
    const int workers = m_list.workerCount();
    m_tally.begin(workers);
    m_run = std::make_unique<RenameRun>(m_list);
    m_run->setCancelFlag(m_cancel);
    m_tally.preset(m_run->presetRenamed(), m_run->presetFailed());
    // Rows show their starting states ("更名中" for those about to move).
    m_list.NotifyChanged();
    m_run->start(workers, m_beforeFirstRename, m_afterEntry, m_workerStart);
}

bool RunController::onSliceDone(int renamed, int failed) {
    m_list.NotifyChanged();
    if (!m_tally.add(renamed, failed))
        return false;
    // The journal is marked finished as the summary shows.
    if (m_journal != nullptr)
        m_journal->RunFinished(m_tally.renamedTotal());
    m_host.showRunSummary();
    finish();
    // An insertion at the head, the tail or a typed position is not applied a second time by
    // the next press of the rename button.
    m_host.clearAfterRun(DecideAfterRunClearing(m_host.rulesAfterRun()));
    // The preview now starts from the new names; the rows keep their states.
    m_host.refreshAfterRun();
    return true;
}

RunSummary RunController::summary() const {
    return m_tally.summary(m_list.settledCount());
}

void RunController::finish() {
    m_tally.reset();
    // Every worker has reported and left: the run's paths are the entries' paths now, and the
    // files of a renamed folder are in its new path.
    if (m_run)
        m_run->moveFolderRecords();
    m_run.reset();
    m_list.OnRunEnded();
    m_busy = false;
}

int RunController::finished() const {
    return m_run ? m_run->finished() : 0;
}

int RunController::total() const {
    return m_run ? m_run->total() : 0;
}

}  // namespace qm
