/*
 * Implements a window-like host over a CAdapterFileList, registering itself as the list's host for
 * its whole lifetime. A rename press follows the RunController's verdict. Worker reports go
 * through the ReportPump and reach onSliceDone only while waitForRunEnd or the destructor pumps.
 * Each report is recorded, then passed on to the controller. The add and clear handlers show the
 * busy notice and do nothing while a run is busy.
 */
#include "tests/engine/test_host.h"

#include "engine/refresh_preview.h"

namespace qm {

TestHost::TestHost(CAdapterFileList& list) : m_list(list) {
    m_list.setHost(this);
}

TestHost::~TestHost() {
    // Workers of an unfinished run still write the list and will report; let them finish,
    // so that neither this host nor the list goes away under them.
    m_pump.drain([this] { return !m_run.busy(); });
    // Unregistered only after the drain, so that no late report reaches a host that is gone.
    m_list.setHost(nullptr);
}

void TestHost::SendRenameSliceDone(int renamed, int failed) {
    // Queues the counts for the pump instead of handling them on the calling worker's thread.
    m_pump.send(renamed, failed);
}

bool TestHost::waitForRunEnd(std::chrono::milliseconds timeout) {
    return m_pump.pumpUntil([this] { return !m_run.busy(); },
                            std::chrono::steady_clock::now() + timeout);
}

void TestHost::onRenameClicked() {
    switch (m_run.onRenamePressed()) {
        case RenamePress::BusyNotice:
            ShowBusyNotice();
            return;
        case RenamePress::Nothing:
            return;
        case RenamePress::AskAboutConflicts:
            // Every question is noted with its conflict count; when the answer is "no", the run
            // does not start.
            m_conflictQuestions.push_back(m_run.conflictCount());
            if (!m_renameOthers)
                return;
            break;
        case RenamePress::Start:
            break;
    }
    // The question, if any, was answered at once: the folders just read are still current.
    m_reports.clear();
    m_run.start(true);
}

void TestHost::onSliceDone(int renamed, int failed) {
    m_reports.emplace_back(renamed, failed);
    m_run.onSliceDone(renamed, failed);
}

void TestHost::showRunSummary() {
    m_lastSummary = m_run.summary();
    m_busyAtSummary = m_run.busy();
    ++m_summariesShown;
}

void TestHost::clearAfterRun(AfterRunClearing clearing) {
    m_lastClearing = clearing;
    // Clears the host's own rules, which rulesAfterRun and every later preview use.
    ApplyAfterRunClearing(clearing, m_rules);
}

void TestHost::refreshAfterRun() {
    RefreshPreview(m_list, m_rules);
}

void TestHost::onRulesChanged() {
    // Rename states are cleared before the refresh, so that every row shows pending again.
    m_list.ClearRenameStates();
    RefreshPreview(m_list, m_rules);
}

void TestHost::addFiles(const std::vector<std::wstring>& paths) {
    if (busy()) {
        ShowBusyNotice();
        return;
    }
    for (const std::wstring& path : paths)
        m_list.AddEntry(path);
    afterAdd();
}

void TestHost::addFolders(const std::vector<std::wstring>& folders, ScanOrder order,
                          ScanSkips* skips) {
    if (busy()) {
        ShowBusyNotice();
        return;
    }
    for (const std::wstring& folder : folders) {
        // afterAdd runs only for folders whose scan returned true, so each of these counts as its
        // own settled add action.
        if (ScanFolder(m_list, folder, order, skips))
            afterAdd();
    }
}

void TestHost::afterAdd() {
    SettleAddedEntries(m_list, m_rules);
    ++m_addActionsSettled;
}

void TestHost::clearList() {
    if (busy()) {
        ShowBusyNotice();
        return;
    }
    // With no settled entries, ClearEntries is not called at all.
    if (m_list.settledCount() == 0)
        return;
    m_list.ClearEntries();
}

}  // namespace qm
