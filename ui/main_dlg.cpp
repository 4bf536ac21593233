// CMainDlg: its life cycle, the window messages, the event table of its named controls, the
// size handling and the main menu.
#include "ui/main_dlg.h"

#include <QApplication>
#include <QCursor>

#include "engine/scan_folder.h"
#include "engine/undo_run.h"
#include "kit/controls/button.h"
#include "kit/controls/combobox.h"
#include "kit/controls/edit.h"
#include "kit/controls/radio.h"
#include "kit/controls/tabctrl.h"
#include "kit/controls/text.h"
#include "kit/host/drop_target.h"
#include "kit/host/menu.h"
#include "kit/list/listview.h"
#include "services/settings/settings.h"
#include "services/update/vendor_services.h"
#include "ui/drop_target.h"
#include "ui/list_binding.h"

namespace qm {
namespace {

CMainDlg* g_mainDlg = nullptr;

// Menu command ids of the main menu.
constexpr int kMenuTutorial = 1;
constexpr int kMenuUndo = 2;
constexpr int kMenuHistory = 3;
constexpr int kMenuCheckUpdates = 4;

// The start page's elements that take drops: its body, the spacers, the frame, the row in it,
// the file picture and the add tile.
constexpr int kStartPageIds[] = {2001, 2002, 2003, 2004, 2005, 2006, 2007};

}  // namespace

CMainDlg::CMainDlg() : kit::SHostWnd(QStringLiteral("LAYOUT:XML_MAINWND")) {
    m_list.setHost(this);
    m_run.setBeforeFirstRename(JournalHookOf(&m_journal));
}

CMainDlg::~CMainDlg() {
    // A scan still reading stops and never reports to this window again.
    m_scan.reset();
    if (m_listView) {
        m_listView->SetAdapter(nullptr);
    }
    m_list.setListener(nullptr);
    m_list.unregisterObserver(this);
    m_list.setHost(nullptr);
}

CMainDlg& GetMainDlg() {
    if (g_mainDlg) {
        return *g_mainDlg;
    }
    g_mainDlg = new CMainDlg();
    // The layout gives the size; the owner is whatever window is active (none at start-up).
    g_mainDlg->Create(QApplication::activeWindow());
    g_mainDlg->SendMessage(kit::WM_INITDIALOG);
    g_mainDlg->PlaceOnScreen();
    const bool maximised = ReadSetting(L"frameState") == L"max";
    g_mainDlg->ShowWindow(maximised ? kit::SW_SHOWMAXIMIZED : kit::SW_SHOWNORMAL);
    return *g_mainDlg;
}

CMainDlg* FindMainDlg() {
    return g_mainDlg;
}

void ReleaseMainDlg() {
    CMainDlg* dlg = g_mainDlg;
    if (!dlg) {
        return;
    }
    // The workers of a run write the list and report to this window; their reports are
    // handled (without a summary, the window being gone) until the last one is in.
    dlg->DestroyWindow();
    while (dlg->busy()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    g_mainDlg = nullptr;
    delete dlg;
}

bool CMainDlg::HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                             kit::LRESULT& result) {
    result = 0;
    switch (msg) {
        case kit::WM_INITDIALOG:
            OnInitDialog();
            return true;
        case kit::WM_CLOSE:
            // Closing always goes through CloseMainWindow, never the kit's default close.
            CloseMainWindow();
            return true;
        case kit::WM_DESTROY:
            RememberPlacement();
            return true;
        case kit::WM_SIZE:
            OnSize(wParam);
            return kit::SHostWnd::HandleMessage(msg, wParam, lParam, result);
        case kit::WM_COMMAND:
            if (kit::HIWORD(wParam) == 0) {
                OnMenuCommand(static_cast<int>(kit::LOWORD(wParam)));
            }
            return true;
        default:
            break;
    }
    if (kit::SHostWnd::HandleMessage(msg, wParam, lParam, result)) {
        return true;
    }
    if (msg == kit::WM_RENAME_SLICE_DONE) {
        OnRenameSliceDone(static_cast<int>(wParam), static_cast<int>(lParam));
        result = 0;
        return true;
    }
    if (msg == kWmUndoDone) {
        OnUndoDone(*reinterpret_cast<const UndoReport*>(lParam));
        result = 0;
        return true;
    }
    if (msg == kit::WM_FIT_LIST_HEADER) {
        FitListHeader();
        return true;
    }
    return false;
}

void CMainDlg::OnInitDialog() {
    m_initialised = true;
    LookUpControls();
    if (m_listView) {
        m_adapter = std::make_unique<CListAdapter>(m_list, *this);
        m_listView->SetAdapter(m_adapter.get());
    }
    BindListControls();
    m_list.setListener(this);
    m_list.registerObserver(this);
    if (m_editDigits) {
        ++m_panelQuiet;
        m_editDigits->SetWindowText(QStringLiteral("1"));
        --m_panelQuiet;
    }
    RegisterDropTargets();
    InstallShortcuts();
    if (!VendorServicesEnabled()) {
        if (kit::SWindow* update = FindChildByName(QStringLiteral("btn_update"))) {
            update->SetVisible(false);
        }
    }
    InstallUndoShortcut();
}

void CMainDlg::LookUpControls() {
    for (int i = 0; i < 8; ++i) {
        m_mode[i] = FindChildByName2<kit::SRadioBox>(QStringLiteral("mode_%1").arg(i + 1));
    }
    m_editPrefix = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Fprefix"));
    m_editMain = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Fmain"));
    m_editDigits = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Fdigits"));
    m_editSuffix = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Fsuffix"));
    m_editExt = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Emain"));
    m_editTop = FindChildByName2<kit::SEdit>(QStringLiteral("edit_RItop"));
    m_editBottom = FindChildByName2<kit::SEdit>(QStringLiteral("edit_RIbot"));
    m_textTop = FindChildByName2<kit::SStatic>(QStringLiteral("text_RItop"));
    m_textBottom = FindChildByName2<kit::SStatic>(QStringLiteral("text_RIbot"));
    m_textStatus = FindChildByName2<kit::SStatic>(QStringLiteral("text_status"));
    m_textInsert = FindChildByName2<kit::SStatic>(QStringLiteral("text_Insert"));
    m_comCase = FindChildByName2<kit::SComboBox>(QStringLiteral("com_case"));
    m_windowReplace = FindChildByName2<kit::SWindow>(QStringLiteral("window_replace"));
    m_windowInsert = FindChildByName2<kit::SWindow>(QStringLiteral("window_insert"));
    m_tabMain = FindChildByName2<kit::STabCtrl>(QStringLiteral("tab_main"));
    m_btnReplace = FindChildByName2<kit::SButton>(QStringLiteral("btn_replace"));
    m_btnInsert = FindChildByName2<kit::SButton>(QStringLiteral("btn_insert"));
    m_listView = FindChildByName2<kit::SListView>(QStringLiteral("lv_test1"));
}

void CMainDlg::RegisterDropTargets() {
    // One target serves every area; the dispatcher holds it as long as the window lives.
    auto target = std::make_shared<CDropTarget>(this);
    kit::SDropTargetDispatcher& dispatcher = GetDropDispatcher();
    if (m_listView) {
        dispatcher.RegisterDragDrop(m_listView, target);
    }
    for (int id : kStartPageIds) {
        if (kit::SWindow* area = FindChildByID(id)) {
            dispatcher.RegisterDragDrop(area, target);
        }
    }
}

void CMainDlg::OnSize(kit::WPARAM sizeType) {
    if (!m_initialised) {
        return;
    }
    kit::SWindow* maxButton = FindChildByName(QStringLiteral("btn_max"));
    kit::SWindow* restoreButton = FindChildByName(QStringLiteral("btn_restore"));
    if (!maxButton || !restoreButton) {
        return;
    }
    if (sizeType == kit::SIZE_MAXIMIZED) {
        restoreButton->SetVisible(true);
        maxButton->SetVisible(false);
        WriteSetting(L"frameState", L"max");
    } else if (sizeType == kit::SIZE_RESTORED) {
        restoreButton->SetVisible(false);
        maxButton->SetVisible(true);
        WriteSetting(L"frameState", L"normal");
    }
    // The list gets its new size in this pass; the header follows once it has it.
    PostMessage(kit::WM_FIT_LIST_HEADER, 0, 0);
}

void CMainDlg::OnMenuCommand(int id) {
    switch (id) {
        case kMenuTutorial:
            OpenTutorial();
            break;
        case kMenuUndo:
            UndoLastRun();
            break;
        case kMenuHistory:
            ShowRenameHistory();
            break;
        case kMenuCheckUpdates:
            CheckForUpdates();
            break;
        default:
            break;
    }
}

void CMainDlg::ShowMainMenu() {
    const QPoint at = QCursor::pos();
    kit::SMenu menu;
    menu.LoadMenu(QStringLiteral("SMENU:menu"));
    menu.AppendMenu(kMenuTutorial, tr("软件教程"));
    menu.AppendMenu(kMenuUndo, tr("撤销重命名"));
    menu.AppendMenu(kMenuHistory, tr("重命名历史"));
    if (VendorServicesEnabled()) {
        menu.AppendMenu(kMenuCheckUpdates, tr("检查更新"));
    }
    menu.EnableMenuItem(kMenuUndo, !busy() && CanUndo());
    menu.TrackPopupMenu(at, this);
}

bool CMainDlg::OnEvent(kit::SEvent& event) {
    switch (event.id) {
        case kit::EventCmd:
            if (OnCommand(event.nameFrom)) {
                return true;
            }
            break;
        case kit::EventRENotify:
            if (event.notifyCode == kit::EN_CHANGE && OnEditChanged(event.nameFrom)) {
                return true;
            }
            break;
        case kit::EventLVKeyDelete:
            // The same as the row's remove button, busy notice included.
            m_list.RemoveAt(event.curSel);
            return true;
        case kit::EventCBSelChange:
            if (event.nameFrom == QLatin1String("com_case")) {
                if (m_panelQuiet == 0) {
                    ClearRenameStates();
                    RefreshPreview();
                }
                return true;
            }
            break;
        default:
            break;
    }
    return kit::SHostWnd::OnEvent(event);
}

bool CMainDlg::OnCommand(const QString& name) {
    if (name == QLatin1String("btn_close")) {
        CloseMainWindow();
    } else if (name == QLatin1String("btn_min")) {
        SendMessage(kit::WM_SYSCOMMAND, kit::SC_MINIMIZE);
    } else if (name == QLatin1String("btn_max")) {
        SendMessage(kit::WM_SYSCOMMAND, kit::SC_MAXIMIZE);
        FitListHeader();
    } else if (name == QLatin1String("btn_restore")) {
        SendMessage(kit::WM_SYSCOMMAND, kit::SC_RESTORE);
        FitListHeader();
    } else if (name == QLatin1String("btn_rename")) {
        OnRenameClicked();
    } else if (name == QLatin1String("btn_replace")) {
        OnReplaceClicked();
    } else if (name == QLatin1String("btn_insert")) {
        OnInsertClicked();
    } else if (name == QLatin1String("btn_addFile") || name == QLatin1String("btn_addFile1")) {
        AddFiles();
    } else if (name == QLatin1String("btn_addFolder")) {
        AddFolder();
    } else if (name == QLatin1String("btn_empty")) {
        ClearList();
    } else if (name == QLatin1String("btn_menu")) {
        ShowMainMenu();
    } else if (name == QLatin1String("mode_1") || name == QLatin1String("mode_2") ||
               name == QLatin1String("mode_3")) {
        OnRenameModeClicked();
    } else if (name == QLatin1String("mode_4") || name == QLatin1String("mode_5") ||
               name == QLatin1String("mode_6")) {
        OnReplaceScopeClicked();
    } else if (name == QLatin1String("mode_7") || name == QLatin1String("mode_8")) {
        OnInsertEndClicked();
    } else if (name == QLatin1String("btn_qq")) {
        OpenQQChat();
    } else if (name == QLatin1String("btn_wechat")) {
        ShowWechatDialog();
    } else if (name == QLatin1String("btn_web")) {
        OpenWebsite();
    } else if (name == QLatin1String("btn_update")) {
        OnUpdateButton();
    } else {
        return false;
    }
    return true;
}

}  // namespace qm
