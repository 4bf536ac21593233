// CMainDlg: its life cycle, the window messages, its controls and their handlers, the size
// handling and the main menu.
#include "ui/main_dlg.h"

#include <QApplication>
#include <QCursor>

#include "engine/scan_folder.h"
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
#include "ui/control_events.h"
#include "ui/drop_target.h"
#include "ui/list_binding.h"

namespace qm {
namespace {

// The one main window, created by GetMainDlg and cleared by ReleaseMainDlg; FindMainDlg returns it
// or null.
CMainDlg* g_mainDlg = nullptr;

// Menu command ids of the main menu.
constexpr int kMenuTutorial = 1;
// These ids are appended by ShowMainMenu and come back in the low word of a WM_COMMAND whose high
// word is 0, which OnMenuCommand dispatches.
constexpr int kMenuUndo = 2;
constexpr int kMenuHistory = 3;
constexpr int kMenuCheckUpdates = 4;
constexpr int kMenuSortByTime = 5;
constexpr int kMenuSortBySize = 6;
constexpr int kMenuSortByTaken = 7;

// The start page's elements that take drops: its body, the spacers, the frame, the row in it,
// the file picture and the add tile.
constexpr int kStartPageIds[] = {2001, 2002, 2003, 2004, 2005, 2006, 2007};

// The rule radios' names in the layout, by RuleRadio.
constexpr const char* kRuleRadioNames[kRuleRadioCount] = {"mode_1", "mode_2", "mode_3", "mode_4",
                                                          "mode_5", "mode_6", "mode_7", "mode_8"};

}  // namespace

// The list asks this window whether a run is busy, and the run writes its journal to this window's
// member.
CMainDlg::CMainDlg() : kit::SHostWnd(QStringLiteral("LAYOUT:XML_MAINWND")) {
    m_list.setHost(this);
    m_run.setRunJournal(&m_journal);
}

// The order matters: the scan stops first, the views drop the adapters before the members holding
// them are destroyed, and the list loses its listener, observer and host so it never calls back
// into a window being destroyed.
CMainDlg::~CMainDlg() {
    // A scan still reading stops and never reports to this window again.
    m_scan.reset();
    if (m_listView) {
        m_listView->SetAdapter(nullptr);
    }
    if (m_stepsView) {
        m_stepsView->SetAdapter(nullptr);
    }
    m_list.setListener(nullptr);
    m_list.unregisterObserver(this);
    m_list.setHost(nullptr);
}

// Created on the first call only; later calls return the same window without placing or showing it
// again.
CMainDlg& GetMainDlg() {
    if (g_mainDlg) {
        return *g_mainDlg;
    }
    g_mainDlg = new CMainDlg();
    // The layout gives the size; the owner is whatever window is active (none at start-up).
    g_mainDlg->Create(QApplication::activeWindow());
    // WM_INITDIALOG is sent explicitly after Create, so the controls are looked up and bound
    // before the window is placed and shown.
    g_mainDlg->SendMessage(kit::WM_INITDIALOG);
    g_mainDlg->PlaceOnScreen();
    // The state OnSize saved decides: "max" shows the window maximised, any other value or none
    // shows it normal.
    const bool maximised = ReadSetting(L"frameState") == L"max";
    g_mainDlg->ShowWindow(maximised ? kit::SW_SHOWMAXIMIZED : kit::SW_SHOWNORMAL);
    return *g_mainDlg;
}

CMainDlg* FindMainDlg() {
    return g_mainDlg;
}

void ReleaseMainDlg() {
    CMainDlg* dlg = g_mainDlg;
    // Without a window there is nothing to release, so a second call does nothing.
    if (!dlg) {
        return;
    }
    // The workers of a run write the list and report to this window; their reports are
    // handled (without a summary, the window being gone) until the last one is in.
    dlg->DestroyWindow();
    // processEvents with WaitForMoreEvents blocks until events arrive, so the loop sleeps between
    // the workers' reports and ends as soon as busy() turns false.
    while (dlg->busy()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    // Cleared before the delete, so FindMainDlg returns null from here on.
    g_mainDlg = nullptr;
    delete dlg;
}

bool CMainDlg::HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                             kit::LRESULT& result) {
    // Preset so every handled branch answers 0 unless the base handler sets it.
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
            // The base still handles WM_SIZE after OnSize, so the kit's own layout pass runs.
            return kit::SHostWnd::HandleMessage(msg, wParam, lParam, result);
        case kit::WM_COMMAND:
            // Only commands with a high word of 0 are treated as menu ids; any other WM_COMMAND is
            // consumed without action.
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
    // The header fit is handled only after the base declines the message.
    if (msg == kit::WM_FIT_LIST_HEADER) {
        FitListHeader();
        return true;
    }
    return false;
}

void CMainDlg::OnInitDialog() {
    // OnSize does nothing until this flag is set.
    m_initialised = true;
    // Controls are looked up before any binding, since the Bind steps subscribe to the pointers
    // found here.
    LookUpControls();
    BindControls();
    BindPresetControls();
    // Without a list view no adapter exists, and the delete-key handler then removes by the raw
    // row position.
    if (m_listView) {
        m_adapter = std::make_unique<CListAdapter>(m_list, *this);
        m_listView->SetAdapter(m_adapter.get());
    }
    BindListControls();
    BindStepControls();
    m_list.setListener(this);
    m_list.registerObserver(this);
    if (m_editDigits) {
        // The default numbering fields are written after BindControls subscribed their text-change
        // handlers, so m_panelQuiet is raised around the writes and lowered to its old value
        // after.
        ++m_panelQuiet;
        m_editDigits->SetWindowText(QStringLiteral("1"));
        // Start and step get their defaults only when both edits exist.
        if (m_editStart && m_editStep) {
            m_editStart->SetWindowText(QStringLiteral("0"));
            m_editStep->SetWindowText(QStringLiteral("1"));
        }
        --m_panelQuiet;
    }
    RegisterDropTargets();
    InstallShortcuts();
    // Without vendor services the update button is hidden; ShowMainMenu likewise leaves out the
    // update check.
    if (!VendorServicesEnabled()) {
        if (kit::SWindow* update = FindChildByName(QStringLiteral("btn_update"))) {
            update->SetVisible(false);
        }
    }
    InstallUndoShortcut();
}

void CMainDlg::LookUpControls() {
    // A radio the layout lacks stays null, and OnClicked then binds nothing to it.
    for (int i = 0; i < kRuleRadioCount; ++i) {
        m_radios[i] = FindChildByName2<kit::SRadioBox>(QString::fromLatin1(kRuleRadioNames[i]));
    }
    m_editPrefix = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Fprefix"));
    m_editMain = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Fmain"));
    m_editDigits = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Fdigits"));
    m_editSuffix = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Fsuffix"));
    m_editStart = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Fstart"));
    m_editStep = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Fstep"));
    m_checkPerFolder = FindChildByName2<kit::SRadioBox>(QStringLiteral("check_perFolder"));
    m_checkRegex = FindChildByName2<kit::SRadioBox>(QStringLiteral("check_regex"));
    m_textNumberingError = FindChildByName2<kit::SStatic>(QStringLiteral("text_numberingError"));
    m_textRegexError = FindChildByName2<kit::SStatic>(QStringLiteral("text_regexError"));
    m_windowRegex = FindChildByName2<kit::SWindow>(QStringLiteral("window_regex"));
    m_editExt = FindChildByName2<kit::SEdit>(QStringLiteral("edit_Emain"));
    m_editTop = FindChildByName2<kit::SEdit>(QStringLiteral("edit_RItop"));
    m_editBottom = FindChildByName2<kit::SEdit>(QStringLiteral("edit_RIbot"));
    m_textTop = FindChildByName2<kit::SStatic>(QStringLiteral("text_RItop"));
    m_textBottom = FindChildByName2<kit::SStatic>(QStringLiteral("text_RIbot"));
    m_textStatus = FindChildByName2<kit::SStatic>(QStringLiteral("text_status"));
    m_textTokenError = FindChildByName2<kit::SStatic>(QStringLiteral("text_token_error"));
    m_textInsert = FindChildByName2<kit::SStatic>(QStringLiteral("text_Insert"));
    m_comCase = FindChildByName2<kit::SComboBox>(QStringLiteral("com_case"));
    m_comConvert = FindChildByName2<kit::SComboBox>(QStringLiteral("com_convert"));
    m_windowReplace = FindChildByName2<kit::SWindow>(QStringLiteral("window_replace"));
    m_windowInsert = FindChildByName2<kit::SWindow>(QStringLiteral("window_insert"));
    m_tabMain = FindChildByName2<kit::STabCtrl>(QStringLiteral("tab_main"));
    m_btnReplace = FindChildByName2<kit::SButton>(QStringLiteral("btn_replace"));
    m_btnInsert = FindChildByName2<kit::SButton>(QStringLiteral("btn_insert"));
    m_listView = FindChildByName2<kit::SListView>(QStringLiteral("lv_test1"));
}

void CMainDlg::BindControls() {
    // Pairs each button's layout name with the member it runs, so one loop binds them; btn_addFile
    // and btn_addFile1 both add files.
    struct Command {
        const char* name;
        void (CMainDlg::*handler)();
    };
    static constexpr Command kCommands[] = {
        {"btn_close", &CMainDlg::CloseMainWindow}, {"btn_min", &CMainDlg::Minimise},
        {"btn_max", &CMainDlg::Maximise},          {"btn_restore", &CMainDlg::Restore},
        {"btn_menu", &CMainDlg::ShowMainMenu},     {"btn_addFile", &CMainDlg::AddFiles},
        {"btn_addFile1", &CMainDlg::AddFiles},     {"btn_addFolder", &CMainDlg::AddFolder},
        {"btn_empty", &CMainDlg::ClearList},       {"btn_rename", &CMainDlg::OnRenameClicked},
        {"btn_qq", &CMainDlg::OpenQQChat},         {"btn_wechat", &CMainDlg::ShowWechatDialog},
        {"btn_web", &CMainDlg::OpenWebsite},       {"btn_update", &CMainDlg::OnUpdateButton},
    };
    // Each lambda captures the member pointer by value; a name the layout lacks is skipped by
    // OnClicked.
    for (const Command& command : kCommands) {
        OnClicked(FindChildByName(QString::fromLatin1(command.name)),
                  [this, handler = command.handler] { (this->*handler)(); });
    }
    OnClicked(m_btnReplace, [this] { OnReplaceClicked(); });
    OnClicked(m_btnInsert, [this] { OnInsertClicked(); });
    // The three rule-mode radios share one handler, as do the replace-scope and insert-end groups
    // below.
    for (RuleRadio radio :
         {RuleRadio::NameTemplate, RuleRadio::NewExtension, RuleRadio::TemplateAndExtension}) {
        OnClicked(Radio(radio), [this] { OnRenameModeClicked(); });
    }
    for (RuleRadio radio :
         {RuleRadio::ReplaceInName, RuleRadio::ReplaceInExtension, RuleRadio::ReplaceInBoth}) {
        OnClicked(Radio(radio), [this] { OnReplaceScopeClicked(); });
    }
    for (RuleRadio radio : {RuleRadio::InsertAtHead, RuleRadio::InsertAtTail}) {
        OnClicked(Radio(radio), [this] { OnInsertEndClicked(); });
    }
    OnClicked(m_checkRegex, [this] { OnRegexSwitched(); });
    OnClicked(m_checkPerFolder, [this] { OnPerFolderSwitched(); });
    for (kit::SEdit* edit :
         {m_editPrefix, m_editMain, m_editDigits, m_editSuffix, m_editStart, m_editStep}) {
        // Only prefix, main and suffix are remembered as the last template edit: typing in the
        // main field sets it, typing a digit count leaves it unchanged.
        OnTextChanged(edit, [this, edit] {
            if (edit != m_editDigits && edit != m_editStart && edit != m_editStep) {
                m_lastTemplateEdit = edit;
            }
            // Any of the six edits triggers the rule for both radios that use the name template.
            OnRuleFieldChanged(RuleRadio::NameTemplate, RuleRadio::TemplateAndExtension);
        });
    }
    OnClicked(FindChildByName(QStringLiteral("btn_tokens")), [this] { OnInsertTokenClicked(); });
    OnTextChanged(m_editExt, [this] {
        OnRuleFieldChanged(RuleRadio::NewExtension, RuleRadio::TemplateAndExtension);
    });
    for (kit::SEdit* edit : {m_editTop, m_editBottom}) {
        OnTextChanged(edit, [this] { OnFindFieldChanged(); });
    }
    OnSelectionChanged(m_comCase, [this] { OnCaseChanged(); });
    OnSelectionChanged(m_comConvert, [this] { OnCaseChanged(); });
    if (m_listView) {
        // The same as the row's remove button, busy notice included.
        m_listView->SubscribeEvent(kit::EventLVKeyDelete, [this](kit::SEvent& event) {
            // curSel is a row position; with changed-only rows EntryAt maps it to the entry index,
            // and a position outside the rows becomes -1.
            m_list.RemoveAt(m_adapter ? m_adapter->EntryAt(event.curSel) : event.curSel);
            return true;
        });
    }
}

void CMainDlg::RegisterDropTargets() {
    // One target serves every area; the dispatcher holds it as long as the window lives.
    auto target = std::make_shared<CDropTarget>(this);
    kit::SDropTargetDispatcher& dispatcher = GetDropDispatcher();
    if (m_listView) {
        dispatcher.RegisterDragDrop(m_listView, target);
    }
    // A start-page id the layout lacks is skipped.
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
    // Without both buttons the size change is not handled, and no header fit is posted either.
    if (!maxButton || !restoreButton) {
        return;
    }
    // Other size types, such as minimising, change neither the buttons nor the saved state, but
    // still post the header fit.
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
        case kMenuSortByTime:
            SortList(CAdapterFileList::SortKey::Mtime);
            break;
        case kMenuSortBySize:
            SortList(CAdapterFileList::SortKey::Size);
            break;
        case kMenuSortByTaken:
            SortList(CAdapterFileList::SortKey::Taken);
            break;
        default:
            break;
    }
}

void CMainDlg::ShowMainMenu() {
    // The cursor position is taken before the menu is built, so the menu opens where the menu
    // button was clicked.
    const QPoint at = QCursor::pos();
    kit::SMenu menu;
    menu.LoadMenu(QStringLiteral("SMENU:menu"));
    menu.AppendMenu(kMenuTutorial, tr("软件教程"));
    menu.AppendMenu(kMenuUndo, tr("撤销重命名"));
    menu.AppendMenu(kMenuHistory, tr("重命名历史"));
    if (VendorServicesEnabled()) {
        menu.AppendMenu(kMenuCheckUpdates, tr("检查更新"));
    }
    // The list's columns sort by name and folder; dates and size have no column.
    menu.AppendMenu(kMenuSortByTaken, tr("按拍摄日期排序"));
    menu.AppendMenu(kMenuSortByTime, tr("按修改时间排序"));
    menu.AppendMenu(kMenuSortBySize, tr("按大小排序"));
    // Undo is greyed out during a run and when nothing can be undone.
    menu.EnableMenuItem(kMenuUndo, !busy() && CanUndo());
    menu.TrackPopupMenu(at, this);
}

void CMainDlg::Minimise() {
    SendMessage(kit::WM_SYSCOMMAND, kit::SC_MINIMIZE);
}

void CMainDlg::Maximise() {
    SendMessage(kit::WM_SYSCOMMAND, kit::SC_MAXIMIZE);
    // The header is fitted right after the system command as well as after the posted message from
    // OnSize.
    FitListHeader();
}

void CMainDlg::Restore() {
    SendMessage(kit::WM_SYSCOMMAND, kit::SC_RESTORE);
    FitListHeader();
}

}  // namespace qm
