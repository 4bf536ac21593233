#pragma once

#include <QStringList>
#include <atomic>
#include <memory>

#include "app/update/update_offers.h"
#include "engine/adapter_file_list.h"
#include "engine/list_interfaces.h"
#include "engine/rename_tally.h"
#include "engine/rule_set.h"
#include "kit/host/host_wnd.h"
#include "ui/file_drop_handler.h"

namespace kit {
class SButton;
class SComboBox;
class SEdit;
class SListView;
class SRadioBox;
class SStatic;
class STabCtrl;
}  // namespace kit

namespace qm {

class CListAdapter;

/// The program's main window and the controller of everything the user does in it. It owns
/// the file list for its whole life, is the list's host (busy flag, busy notice, the rename
/// workers' reports) and the list view's listener, receives the files dropped on it, and lends
/// itself to the update flow.
///
/// Its concerns live in separate files: main_dlg.cpp (life cycle, messages, the event table,
/// size and menu), main_dlg_panel.cpp (the rule panel and the preview), main_dlg_list.cpp
/// (header fitting and row removal), main_dlg_add.cpp (adding, dropping and clearing),
/// main_dlg_run.cpp (the rename run), main_dlg_update.cpp (update and closing) and
/// main_dlg_links.cpp (web pages, messenger, customer-service dialog).
///
/// Everything here runs on the main thread except busy() and SendRenameSliceDone, which the
/// rename workers call.
class CMainDlg : public kit::SHostWnd,
                 public IFileDropHandler,
                 public IListItemClickListener,
                 public IFileListHost,
                 public IUpdateHost {
    Q_OBJECT

public:
    CMainDlg();
    ~CMainDlg() override;

    // --- IFileListHost ---------------------------------------------------------------------
    bool busy() const override { return m_busy.load(); }
    /// The busy notice: every list-changing action shows it instead of acting during a run.
    void ShowBusyNotice() override;
    /// A worker's report: handled on the main thread before this returns.
    void SendRenameSliceDone(int renamed, int failed) override;

    // --- IListItemClickListener ------------------------------------------------------------
    bool OnItemClick(int) override { return false; }
    bool OnItemRemoved(int index) override;

    // --- IFileDropHandler --------------------------------------------------------------------
    void OnFilesDropped(const QStringList& paths) override;

    // --- IUpdateHost -------------------------------------------------------------------------
    int ShowTip(const TipText& tip) override;
    bool IsBusy() const override { return busy(); }
    void DestroyMainWindow() override { DestroyWindow(); }
    bool UpdateOnClose() const override { return m_updateOnClose; }
    void SetUpdateOnClose() override { m_updateOnClose = true; }

    CAdapterFileList& FileList() { return m_list; }
    bool IsInitialised() const { return m_initialised; }

    /// The rule panel's values as RefreshPreview reads them.
    RuleSet ReadRuleSet() const;
    /// Recomputes every entry's preview from the panel and redraws the list.
    void RefreshPreview();
    /// Aligns the list header with the rows, with or without the scroll bar.
    void FitListHeader();

    /// The chosen paths of the add dialogs, after the choice: every file, respectively every
    /// folder in turn (AfterAdd after each one that held files). Refused while busy.
    void AddFilePaths(const QStringList& paths);
    void AddFolderPaths(const QStringList& folders);

    /// Removes the dimming mask laid over the window by the customer-service dialog.
    void HideDimmingMask();

    // Update and closing (main_dlg_update.cpp).
    void CheckForUpdates();
    void OnUpdateButton();
    void CloseMainWindow();

protected:
    bool HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                       kit::LRESULT& result) override;
    bool OnEvent(kit::SEvent& event) override;

private:
    // main_dlg.cpp
    void OnInitDialog();
    void LookUpControls();
    void RegisterDropTargets();
    void OnSize(kit::WPARAM sizeType);
    void OnMenuCommand(int id);
    void ShowMainMenu();
    bool OnCommand(const QString& name);
    bool OnEditChanged(const QString& name);

    // main_dlg_panel.cpp
    void OnRenameModeClicked();
    void OnReplaceClicked();
    void OnInsertClicked();
    void OnReplaceScopeClicked();
    void OnInsertEndClicked();
    void ApplyReplaceLayout();
    void ApplyInsertLayout();
    bool InReplaceLayout() const;
    void EnableNameFields();
    void ResetNameFields();
    void EnableFindFields();
    void ResetFindFields();
    void DeselectRuleRadios();
    void ClearRenameStates() { m_list.ClearRenameStates(); }
    bool IsChecked(const kit::SRadioBox* radio) const;
    void Deselect(kit::SRadioBox* radio);

    // main_dlg_add.cpp
    void AddFiles();
    void AddFolder();
    void ClearList();
    void AfterAdd();

    // main_dlg_run.cpp
    void OnRenameClicked();
    void StartRename();
    void OnRenameSliceDone(int renamed, int failed);
    /// The summary dialog's lines for the run's totals, in the interface's language.
    QStringList SummaryLines(int settledCount) const;

    // main_dlg_links.cpp
    void OpenTutorial();
    void OpenQQChat();
    void OpenWebsite();
    void ShowWechatDialog();

    bool m_initialised = false;
    // Where the next file or folder chooser opens: the home folder at first, then where the
    // last one was left (for the session).
    QString m_chooserFolder;
    // The list outlives the adapter that observes it.
    CAdapterFileList m_list;
    std::unique_ptr<CListAdapter> m_adapter;

    // Controls looked up once by name in OnInitDialog; owned by the window.
    kit::SRadioBox* m_mode[8] = {};
    kit::SEdit* m_editPrefix = nullptr;
    kit::SEdit* m_editMain = nullptr;
    kit::SEdit* m_editDigits = nullptr;
    kit::SEdit* m_editSuffix = nullptr;
    kit::SEdit* m_editExt = nullptr;
    kit::SEdit* m_editTop = nullptr;
    kit::SEdit* m_editBottom = nullptr;
    kit::SStatic* m_textTop = nullptr;
    kit::SStatic* m_textBottom = nullptr;
    kit::SStatic* m_textInsert = nullptr;
    kit::SComboBox* m_comCase = nullptr;
    kit::SWindow* m_windowReplace = nullptr;
    kit::SWindow* m_windowInsert = nullptr;
    kit::STabCtrl* m_tabMain = nullptr;
    kit::SButton* m_btnReplace = nullptr;
    kit::SButton* m_btnInsert = nullptr;
    kit::SListView* m_listView = nullptr;

    // Written on the main thread only; read by the rename workers too.
    std::atomic<bool> m_busy{false};
    bool m_updateOnClose = false;
    RenameTally m_tally;
    // While the panel changes its own fields, their change notifications do nothing: the
    // panel procedure clears the states and refreshes the preview once at its end.
    int m_panelQuiet = 0;
};

/// The one main window, created and initialised on the first call (the kit and the resource
/// set must be set up, see InitUiKit in ui/res/ui_resources.h), then shown normal or maximised as
/// the setting "frameState" says. Main thread only.
CMainDlg& GetMainDlg();
/// The main window when it exists, without creating it.
CMainDlg* FindMainDlg();
/// Destroys the main window (after the message loop, before the application object goes).
/// A rename run still going is waited for first, so that no worker outlives its list.
void ReleaseMainDlg();

}  // namespace qm
