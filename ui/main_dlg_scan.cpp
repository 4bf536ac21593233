// Adding folders without freezing the window: the folders are read by a FolderScan on a worker
// while the window keeps answering. The bottom bar counts the files found; Esc or the adding
// notice's cancel button stops the scan, and then nothing of it is added. Until the scan ends
// the list takes no change, as during a rename run. Afterwards the bottom bar tells which
// folders the scan passed over (links to folders, which it never follows, and folders it
// could not read), until the next scan.
//
// The end of a scan appends what it found on this thread (most of a second for 200,000
// files). A cancel pressed meanwhile on the adding notice, which stays open until the append
// is over, is still honoured: the appended entries are taken back.
#include <QKeyEvent>
#include <QTimer>
#include <utility>

#include "engine/scan_folder.h"
#include "kit/controls/tabctrl.h"
#include "kit/controls/text.h"
#include "ui/main_dlg.h"
#include "ui/path_text.h"
#include "ui/tip_dlg.h"

namespace qm {
namespace {

// Portions of up to 1024 files each turned into entries per turn of the event loop: about ten
// milliseconds, so that input is answered in between however far ahead the worker is.
constexpr size_t kScanRunsPerWake = 16;

std::function<bool()>& scanEndHold() {
    static std::function<bool()> hold;
    return hold;
}

}  // namespace

void CMainDlg::SetScanEndHold(std::function<bool()> hold) {
    scanEndHold() = std::move(hold);
}

void CMainDlg::AddFolderPaths(const QStringList& folders) {
    if (IsBusy()) {
        ShowBusyNotice();
        return;
    }
    std::vector<std::wstring> paths;
    paths.reserve(static_cast<size_t>(folders.size()));
    for (const QString& folder : folders) {
        paths.push_back(PathToWide(folder));
    }
    // The worker only posts: the scan's entries are taken on this thread, between events.
    m_scan = std::make_unique<FolderScan>(std::move(paths), [this] {
        QMetaObject::invokeMethod(
            this, [this] { OnFolderScanWake(); }, Qt::QueuedConnection);
    });
    ShowFolderScanCount(0);
    if (!m_scan->Start()) {
        // Without a second thread the folders are read here, as the window did before.
        m_scan->Walk();
        OnFolderScanWake();
    }
}

bool CMainDlg::IsAddingFolders() const {
    return m_scan != nullptr;
}

void CMainDlg::CancelFolderScan() {
    // The scan's destructor stops the worker and drops what it found; what it has already
    // appended goes again, and the list is as it was before.
    const ScanAppendStart start = std::exchange(m_scanAppendStart, ScanAppendStart{});
    EndFolderScan();
    if (start.count >= 0 && m_list.count() > start.count) {
        m_list.DropEntriesFrom(start.count);
        RefreshPreview();
        m_sorted = start.sorted;
        ShowSortMarks();
        if (m_tabMain) {
            m_tabMain->SetCurSel(start.page);
        }
    }
}

std::unique_ptr<FolderScan> CMainDlg::EndFolderScan() {
    std::unique_ptr<FolderScan> scan = std::move(m_scan);
    ShowFolderScanCount(-1);
    if (m_addingNotice) {
        m_addingNotice->EndDialog(kit::IDCLOSE);
    }
    return scan;
}

void CMainDlg::OnFolderScanWake() {
    if (!m_scan) {
        return;  // a wake posted before the scan was cancelled
    }
    const FolderScan::Progress progress = m_scan->TakeFound(kScanRunsPerWake);
    if (progress == FolderScan::Progress::More) {
        // Give the events that came in meanwhile their turn before the next portion.
        QMetaObject::invokeMethod(
            this, [this] { OnFolderScanWake(); }, Qt::QueuedConnection);
    }
    if (progress != FolderScan::Progress::Finished) {
        ShowFolderScanCount(m_scan->foundCount());
        return;
    }
    // The append waits for the events that came meanwhile: a cancel pressed on the notice
    // during the last portion is taken before anything is added.
    QMetaObject::invokeMethod(
        this, [this] { AppendScannedFolders(); }, Qt::QueuedConnection);
}

void CMainDlg::AppendScannedFolders() {
    if (!m_scan || m_scanAppendStart.count >= 0) {
        return;  // cancelled meanwhile
    }
    m_scanAppendStart.count = m_list.count();
    m_scanAppendStart.sorted = m_sorted;
    m_scanAppendStart.page = m_tabMain ? m_tabMain->GetCurSel() : 0;
    // Folder by folder, each settled on its own, so that a file reached from two of the
    // chosen folders is listed once.
    for (int i = 0; i < m_scan->folderCount(); ++i) {
        FileBatch entries = m_scan->TakeFolderEntries(i);
        if (!entries.empty()) {
            m_list.AppendEntries(std::move(entries));
            AfterAdd();
        }
    }
    // With the notice open, the input that came during the append is handled before the scan
    // counts as ended: the notice's cancel takes the entries back. Without it the scan ends now.
    if (m_addingNotice || scanEndHold()) {
        QTimer::singleShot(0, this, [this] { FinishFolderScan(); });
    } else {
        FinishFolderScan();
    }
}

void CMainDlg::FinishFolderScan() {
    if (!m_scan) {
        return;  // cancelled during the append
    }
    if (const std::function<bool()>& hold = scanEndHold(); hold && hold()) {
        QTimer::singleShot(5, this, [this] { FinishFolderScan(); });
        return;
    }
    m_scanAppendStart = ScanAppendStart{};
    const std::unique_ptr<FolderScan> scan = EndFolderScan();
    if (const ScanSkips skips = scan->skips(); skips.any()) {
        QStringList told;
        if (skips.linkedFolders > 0) {
            told << tr("跳过了%n个链接的文件夹", nullptr, skips.linkedFolders);
        }
        if (skips.unreadableFolders > 0) {
            told << tr("%n个文件夹无法读取", nullptr, skips.unreadableFolders);
        }
        if (auto* status = FindChildByName2<kit::SStatic>(QStringLiteral("text_scan"))) {
            status->SetWindowText(told.size() == 1 ? told[0] : tr("%1，%2").arg(told[0], told[1]));
        }
    }
}

void CMainDlg::ShowFolderScanCount(int found) {
    auto* status = FindChildByName2<kit::SStatic>(QStringLiteral("text_scan"));
    if (!status) {
        return;
    }
    if (found < 0) {
        status->SetWindowText(QString());
        return;
    }
    status->SetWindowText(tr("正在添加文件夹：已找到 %n 个文件（按 Esc 取消）", nullptr, found));
}

void CMainDlg::ShowAddingNotice() {
    TipDlg notice(tr("正在添加文件中！"), tr("请在添加完成后再执行此操作。"), QString(), QString(),
                  tr("继续添加"), tr("取消添加"), tr("提示"));
    m_addingNotice = &notice;
    const int answer = notice.DoModal(this);
    m_addingNotice = nullptr;
    if (answer == kit::IDCANCEL) {
        CancelFolderScan();
    }
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && IsAddingFolders()) {
        CancelFolderScan();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && IsReadingFileFacts()) {
        CancelFileFactReads();
        event->accept();
        return;
    }
    kit::SHostWnd::keyPressEvent(event);
}

}  // namespace qm
