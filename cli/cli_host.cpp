#include "cli/cli_host.h"

#include "engine/refresh_preview.h"

namespace qm::cli {

CliHost::CliHost(CAdapterFileList& list) : m_list(list) {
    m_list.setHost(this);
}

CliHost::~CliHost() {
    // Workers of an unfinished run still write the list and will report; let them finish, so
    // that neither this host nor the list goes away under them.
    m_reports.drain([this] { return !m_run.busy(); });
    m_list.setHost(nullptr);
}

void CliHost::addFiles(const std::vector<std::string>& paths, bool folders) {
    for (const std::string& path : paths) {
        if (folders)
            m_list.AddFolderEntry(path);
        else
            m_list.AddEntry(path);
    }
    SettleAddedEntries(m_list, m_rules);
}

void CliHost::addFolder(const std::wstring& folder, ScanOrder order, ScanSkips* skips) {
    if (ScanFolder(m_list, folder, order, skips))
        SettleAddedEntries(m_list, m_rules);
}

void CliHost::pressRename() {
    const RenamePress press = m_run.onRenamePressed(false);
    if (press != RenamePress::Start && press != RenamePress::AskAboutConflicts)
        return;
    // The question, if any, was answered at once: the folders just read are still current.
    m_run.start(true);
}

bool CliHost::waitForRunEnd(std::chrono::milliseconds timeout) {
    return m_reports.pumpUntil([this] { return !m_run.busy(); },
                               std::chrono::steady_clock::now() + timeout);
}

void CliHost::showRunSummary() {
    m_lastSummary = m_run.summary();
    if (m_atRunEnd)
        m_atRunEnd();
}

void CliHost::clearAfterRun(AfterRunClearing clearing) {
    ApplyAfterRunClearing(clearing, m_rules.panel);
}

}  // namespace qm::cli
