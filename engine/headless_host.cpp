/*
 * Stands in for a window as the list's host: worker threads report rename slices through
 * SendRenameSliceDone, which handles a report at once on the creating thread and otherwise queues
 * a pointer to a stack-held report, then blocks until the main thread has handled it.
 * waitForRunEnd and the destructor pump that queue under m_mutex, running OnRenameSliceDone with
 * the lock released. The last slice records the summary, journals the total, finishes the run,
 * applies after-run clearing and may refresh the preview. The add and clear handlers only raise
 * the busy notice while a run is busy.
 */
#include "engine/headless_host.h"

#include "engine/refresh_preview.h"
#include "engine/scan_folder.h"

namespace qm {

HeadlessHost::HeadlessHost(CAdapterFileList& list)
    : m_list(list), m_mainThread(std::this_thread::get_id()) {
    m_list.setHost(this);
}

HeadlessHost::~HeadlessHost() {
    // Workers of an unfinished run still write the list and will report; let them finish,
    // so that neither this host nor the list goes away under them.
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_run.busy() || m_sendersInside > 0) {
        if (!m_pending.empty()) {
            handleNext(lock);
            continue;
        }
        // Woken either by a newly queued report or by a sender decrementing m_sendersInside on its
        // way out.
        m_reportArrived.wait(lock);
    }
    lock.unlock();
    m_list.setHost(nullptr);
}

void HeadlessHost::SendRenameSliceDone(int renamed, int failed) {
    if (std::this_thread::get_id() == m_mainThread) {
        OnRenameSliceDone(renamed, failed);
        return;
    }
    // The report lives on this worker's stack; its pointer in m_pending stays valid because this
    // call cannot return before handled is set.
    PendingReport report{renamed, failed, false};
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_sendersInside;
    m_pending.push_back(&report);
    m_reportArrived.notify_all();
    m_reportHandled.wait(lock, [&report] { return report.handled; });
    --m_sendersInside;
    // The destructor may be waiting for the last sender to leave.
    m_reportArrived.notify_all();
}

void HeadlessHost::handleNext(std::unique_lock<std::mutex>& lock) {
    PendingReport* report = m_pending.front();
    m_pending.pop_front();
    // Unlocked during the handler so other workers can keep queuing; report stays valid since its
    // sender is still blocked.
    lock.unlock();
    OnRenameSliceDone(report->renamed, report->failed);
    lock.lock();
    // Set under the lock and only after the handler returns, so the sender never leaves while its
    // report is still in use.
    report->handled = true;
    m_reportHandled.notify_all();
}

bool HeadlessHost::waitForRunEnd(std::chrono::milliseconds timeout) {
    // The deadline is fixed once, so a steady stream of reports cannot stretch the wait past
    // timeout.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::unique_lock<std::mutex> lock(m_mutex);
    while (m_run.busy()) {
        if (!m_reportArrived.wait_until(lock, deadline, [this] { return !m_pending.empty(); }))
            return false;
        handleNext(lock);
    }
    return true;
}

void HeadlessHost::StartRename() {
    startRun(false);
}

void HeadlessHost::startRun(bool snapshotsFresh) {
    m_reports.clear();
    m_run.start(snapshotsFresh);
}

void HeadlessHost::onRenameClicked() {
    switch (m_run.onRenamePressed(m_readFoldersAtPress)) {
        case RenamePress::BusyNotice:
            ShowBusyNotice();
            return;
        case RenamePress::Nothing:
            return;
        case RenamePress::AskAboutConflicts:
            m_conflictQuestions.push_back(m_run.conflictCount());
            if (!m_renameOthers)
                return;
            break;
        case RenamePress::Start:
            break;
    }
    // The question, if any, was answered at once: the folders just read are still current.
    startRun(true);
}

void HeadlessHost::OnRenameSliceDone(int renamed, int failed) {
    m_reports.emplace_back(renamed, failed);
    m_list.NotifyChanged();
    // Only a true return, the run's last slice, goes on to the summary; earlier slices just record
    // and notify.
    if (!m_run.onSliceDone(renamed, failed))
        return;
    // A window shows the summary modally here; the run ends when it is closed.
    m_lastSummary = m_run.summary();
    ++m_summariesShown;
    if (m_journal != nullptr)
        m_journal->RunFinished(m_run.tally().renamedTotal());
    m_run.finish();
    m_lastClearing = DecideAfterRunClearing(m_rules);
    ApplyAfterRunClearing(m_lastClearing, m_rules);
    if (m_refreshAfterRun)
        RefreshPreview(m_list, m_rules);
}

void HeadlessHost::onRulesChanged() {
    m_list.ClearRenameStates();
    RefreshPreview(m_list, m_rules);
}

void HeadlessHost::addFiles(const std::vector<std::wstring>& paths) {
    if (busy()) {
        ShowBusyNotice();
        return;
    }
    for (const std::wstring& path : paths)
        m_list.AddEntry(path);
    afterAdd();
}

void HeadlessHost::addFolders(const std::vector<std::wstring>& folders, ScanOrder order,
                              ScanSkips* skips) {
    if (busy()) {
        ShowBusyNotice();
        return;
    }
    for (const std::wstring& folder : folders) {
        // afterAdd follows each folder that ScanFolder returns true for: three folders with one
        // empty settle twice.
        if (ScanFolder(m_list, folder, order, skips))
            afterAdd();
    }
}

void HeadlessHost::afterAdd() {
    SettleAddedEntries(m_list, m_rules);
    ++m_addActionsSettled;
}

void HeadlessHost::clearList() {
    if (busy()) {
        ShowBusyNotice();
        return;
    }
    if (m_list.settledCount() == 0)
        return;
    m_list.ClearEntries();
}

}  // namespace qm
