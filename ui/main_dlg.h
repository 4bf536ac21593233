#pragma once

#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/adapter_file_list.h"
#include "engine/journaled_run.h"
#include "engine/list_interfaces.h"
#include "engine/rule_set.h"
#include "engine/rule_steps.h"
#include "engine/run_controller.h"
#include "kit/host/host_wnd.h"
#include "kit/list/adapter.h"
#include "services/update/update_offers.h"
#include "ui/file_drop_handler.h"
#include "ui/rule_radios.h"

namespace kit {
class SButton;
class SComboBox;
class SEdit;
class SListView;
class SSortHeaderCell;
class SRadioBox;
class SStatic;
class STabCtrl;
}  // namespace kit

namespace qm {

class CListAdapter;
class FolderScan;
class HistoryDlg;
class TipDlg;
struct UndoReport;

/// The program's main window and the controller of everything the user does in it. It owns
/// the file list for its whole life, is the list's host (busy notice, the rename workers'
/// reports, its part in the end of a run) and the list view's listener, receives the files
/// dropped on it, and lends itself to the update flow.
///
/// Its concerns live in separate files: main_dlg.cpp (life cycle, messages, the controls and
/// their handlers, size and menu), main_dlg_panel.cpp (the rule panel and the preview),
/// main_dlg_list.cpp (header fitting, sorting by a column and row removal), main_dlg_add.cpp
/// (adding files, dropping and clearing), main_dlg_scan.cpp (adding folders, read on a worker),
/// main_dlg_run.cpp (the rename run), main_dlg_undo.cpp (undo and history), main_dlg_update.cpp
/// (update and closing), main_dlg_window.cpp (placement and shortcuts) and main_dlg_links.cpp
/// (web pages, messenger, customer-service dialog).
///
/// Everything here runs on the main thread except busy() and SendRenameSliceDone, which the
/// rename workers call.
class CMainDlg : public kit::SHostWnd,
                 public IFileDropHandler,
                 public IListItemClickListener,
                 public IFileListHost,
                 public IDataSetObserver,
                 public IUpdateHost,
                 private RunEndHost {
    Q_OBJECT

public:
    CMainDlg();
    ~CMainDlg() override;

    // --- IFileListHost ---------------------------------------------------------------------
    /// A run or an undo holds the list (the run controller's busy rule).
    bool busy() const override { return m_run.busy(); }
    /// The busy notice: every list-changing action shows it instead of acting during a run.
    void ShowBusyNotice() override;
    /// A worker's report: handled on the main thread before this returns.
    void SendRenameSliceDone(int renamed, int failed) override;

    // --- IDataSetObserver: the bottom bar's status follows every change of the list -------
    void onChanged() override { ShowRunStatus(); }

    // --- IListItemClickListener ------------------------------------------------------------
    bool OnItemClick(int) override { return false; }
    bool OnItemRemoved(int index) override;

    // --- IFileDropHandler --------------------------------------------------------------------
    void OnFilesDropped(const QStringList& paths) override;

    // --- IUpdateHost -------------------------------------------------------------------------
    int ShowTip(const TipText& tip) override;
    bool IsBusy() const override { return busy() || IsAddingFolders(); }
    void DestroyMainWindow() override { DestroyWindow(); }
    bool UpdateOnClose() const override { return m_updateOnClose; }
    void SetUpdateOnClose() override { m_updateOnClose = true; }

    CAdapterFileList& FileList() { return m_list; }
    /// The run of the list (hooks for tests, progress).
    RunController& Run() { return m_run; }
    bool IsInitialised() const { return m_initialised; }

    /// The rule panel's values as RefreshPreview reads them.
    RuleSet ReadRuleSet() const;
    /// Sets the rule panel to rules, as the user would (main_dlg_presets.cpp): the inverse of
    /// ReadRuleSet. The preview follows.
    void ShowRuleSet(const RuleSet& rules);
    /// The steps kept, then the panel's rule: what every preview applies.
    RuleSteps ReadRuleSteps() const { return RuleSteps{m_steps, ReadRuleSet()}; }
    /// Recomputes every entry's preview from the steps and the panel and redraws the list.
    void RefreshPreview();

    // Steps (main_dlg_steps.cpp).
    /// Replaces the steps kept, shows them and refreshes the preview.
    void SetSteps(std::vector<RuleSet> steps);
    const std::vector<RuleSet>& Steps() const { return m_steps; }
    /// "添加步骤": the panel's rule becomes the last step and the panel is emptied for the next
    /// (nothing happens while the panel's rule changes nothing).
    void AddStep();
    /// A row's buttons: the step at index moves by one place up (-1) or down (+1), or goes.
    void MoveStep(int index, int by);
    void RemoveStep(int index);
    /// Whether values for the template's tokens are being read from the files.
    bool IsReadingFileFacts() const;
    /// Stops reading them (Esc); the next preview that needs them reads the rest.
    void CancelFileFactReads();
    /// Aligns the list header with the rows, with or without the scroll bar.
    void FitListHeader();

    /// The chosen paths of the add dialogs, after the choice: every file, respectively every
    /// folder in turn (AfterAdd after each one that held files). Refused while busy.
    void AddFilePaths(const QStringList& paths);
    void AddFolderPaths(const QStringList& folders);
    /// The folders themselves as entries ("添加文件夹本身"), one add action.
    void AddFolderEntries(const QStringList& folders);

    /// True while the folders of an add are read on a worker (main_dlg_scan.cpp): the list
    /// takes no change until the scan ends, as during a run, and IsBusy says so.
    bool IsAddingFolders() const;
    /// Stops the folder scan in progress; nothing of it is added. While the adding notice is
    /// open this holds until the scan's end is over: entries already appended are taken back.
    void CancelFolderScan();
    /// Tests: while hold() is true, the end of a scan waits with its entries appended and the
    /// adding notice (if open) still on screen. nullptr: no hold.
    static void SetScanEndHold(std::function<bool()> hold);
    /// Removes the row at index (its remove button), unless a run or a folder scan holds the
    /// list: then the busy notice.
    void RemoveRow(int index);
    /// Places the window inside a screen: where it last was, else centred on the screen under
    /// the pointer, shrunk to fit (main_dlg_window.cpp).
    void PlaceOnScreen();

    /// Removes the dimming mask laid over the window by the customer-service dialog.
    void HideDimmingMask();

    // Undo and the rename history (main_dlg_undo.cpp).
    /// Undoes the newest run not yet undone (menu 撤销重命名, Ctrl+Z, the history's button) on
    /// a worker; refused with the busy notice during a run or an undo.
    void UndoLastRun();
    /// The rename history dialog, modal.
    void ShowRenameHistory();
    /// Whether a kept run can be undone (the menu item is greyed otherwise).
    bool CanUndo() const;
    /// The journal of the window's runs.
    RunJournalWriter& RunJournal() { return m_journal; }

    // Update and closing (main_dlg_update.cpp).
    void CheckForUpdates();
    void OnUpdateButton();
    void CloseMainWindow();

protected:
    bool HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                       kit::LRESULT& result) override;
    /// Esc stops a folder scan in progress.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // main_dlg.cpp
    void OnInitDialog();
    void LookUpControls();
    void RegisterDropTargets();
    void OnSize(kit::WPARAM sizeType);
    /// Gives each control's events to its handler.
    void BindControls();
    void OnMenuCommand(int id);
    void ShowMainMenu();
    void Minimise();
    void Maximise();
    void Restore();

    // main_dlg_window.cpp
    /// Writes the normal geometry for the next start (the window is closing).
    void RememberPlacement();
    void InstallShortcuts();

    // main_dlg_panel.cpp
    /// A field of a rule changed: a template field (prefix, main name, digits, suffix; the
    /// rule's own radio and the template-and-extension one) or the extension field.
    void OnRuleFieldChanged(RuleRadio rule, RuleRadio combinedRule);
    /// One of the two find fields (find / replace, insert / position) changed.
    void OnFindFieldChanged();
    void OnCaseChanged();
    void OnRenameModeClicked();
    void OnReplaceClicked();
    void OnInsertClicked();
    void OnReplaceScopeClicked();
    void OnInsertEndClicked();
    /// The switches of the panel: a radio of its own group that each click turns on or off.
    void OnRegexSwitched();
    void OnPerFolderSwitched();
    /// Under the fields: what the last preview could not apply (a pattern's error, the names
    /// its matching left as they were, a numbering field out of range).
    void ShowRuleProblems();
    void ApplyReplaceLayout();
    void ApplyInsertLayout();
    bool InReplaceLayout() const;
    void EnableNameFields();
    void ResetNameFields();
    void EnableFindFields();
    void ResetFindFields();
    /// Deselects the template group's radios, the replace scopes, the insert ends.
    void DeselectRuleRadios();
    void DeselectReplaceScopes();
    void DeselectInsertEnds();
    /// "插入标记": the token menu; the token chosen goes at the end of the template field last
    /// typed in (the main name at first).
    void OnInsertTokenClicked();
    /// The panel's part of a preview with tokens: the unknown token under the fields, and
    /// the watch over the values being read.
    void ShowTokenState(const RuleSet& rules);
    /// Ten times a second while values are read: the bottom bar's count, and the preview
    /// filled in with what has arrived.
    void FollowFileFactReads();
    /// Starts following the values' read ten times a second (FollowFileFactReads).
    void WatchFileFactReads();
    void ClearRenameStates() { m_list.ClearRenameStates(); }
    bool IsChecked(const kit::SRadioBox* radio) const;
    bool IsChecked(RuleRadio radio) const { return IsChecked(Radio(radio)); }
    void Deselect(kit::SRadioBox* radio);
    void Deselect(RuleRadio radio) { Deselect(Radio(radio)); }
    kit::SRadioBox* Radio(RuleRadio radio) const { return m_radios[static_cast<int>(radio)]; }

    // main_dlg_presets.cpp: the "预设" choice of the panel's header.
    void BindPresetControls();
    /// The saved presets, then the actions; nothing chosen.
    void FillPresetChoice();
    void OnPresetChosen();
    /// Loads a preset's steps and panel rule; a preset that cannot be read is named, with
    /// its file and line, in a message and changes nothing.
    bool LoadPreset(const std::string& name);
    void SavePresetAs();
    void RenameCurrentPreset();
    void DeleteCurrentPreset();

    // main_dlg_steps.cpp
    void BindStepControls();
    /// The band of steps above the list: shown with up to four rows while there are steps.
    void ShowSteps();
    /// The panel as on a fresh start with no rule chosen: its rule leaves the names alone.
    void ClearPanelForNextStep();
    /// After a run, as the panel's insertion is: a step's insertion at the head, the tail or a
    /// position is not made a second time (the step goes).
    void ClearStepsAfterRun();

    // main_dlg_add.cpp
    void AddFiles();
    void AddFolder();
    void ClearList();
    void AfterAdd();

    // main_dlg_list.cpp
    void BindListControls();
    bool OnSortHeaderClicked(kit::SEvent& event);
    // Sorts the list by key: ascending the first time, each further time by the same key
    // reversed; the numbering follows.
    void SortList(CAdapterFileList::SortKey key);
    // Applies a sort by key whose values have been read; false when the list refuses it.
    bool ApplySort(CAdapterFileList::SortKey key, bool descending);
    // A sort by date taken once the dates are read: true when it has been applied (or dropped),
    // false while a read is still needed (it has been started).
    bool FinishTakenSort();
    void ShowSortMarks();
    // "只显示有变化的文件": the rows are the entries whose name changes; the counts and
    // everything that acts on the list still take every entry.
    void OnChangedOnlySwitched();
    // F5: reads the files' values and the target folders again, and redoes the preview.
    void RefreshList();

    // main_dlg_scan.cpp
    void OnFolderScanWake();
    /// The scan has found everything: its entries go into the list, folder by folder.
    void AppendScannedFolders();
    /// After the append, once the events that came meanwhile have had their turn.
    void FinishFolderScan();
    /// Ends the scan in progress for the window (count text, adding notice) and hands it over.
    std::unique_ptr<FolderScan> EndFolderScan();
    /// The bottom bar's count of the files found so far; a negative found clears it.
    void ShowFolderScanCount(int found);
    /// The busy notice while folders are read: its cancel button stops the scan.
    void ShowAddingNotice();

    // main_dlg_run.cpp
    void OnRenameClicked();
    void StartRename();
    // RunEndHost: the summary, the panel's rules and what they lose, the preview.
    void showRunSummary() override;
    RuleSet rulesAfterRun() const override { return ReadRuleSet(); }
    void clearAfterRun(AfterRunClearing clearing) override;
    void refreshAfterRun() override;
    /// The summary dialog's lines for the run's totals, in the interface's language.
    QStringList SummaryLines(int settledCount) const;
    /// The bottom bar's status (conflicts before a run, "已完成 %d / %d" during one) and, during
    /// a run, the rows in view; a timer calls it ten times a second while a run goes on.
    void ShowRunStatus();
    /// The window came forward: the target folders are read again for the conflict check.
    void changeEvent(QEvent* event) override;

    // main_dlg_undo.cpp
    void InstallUndoShortcut();
    /// The undo worker's report, on the main thread; the busy rule is given back first.
    void OnUndoDone(const UndoReport& report);
    void ShowUndoneFiles(const UndoReport& report);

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
    // The steps kept, in order, and their list view's data source.
    std::vector<RuleSet> m_steps;
    std::unique_ptr<kit::SAdapterBase> m_stepsAdapter;
    kit::SListView* m_stepsView = nullptr;

    // Controls looked up once by name in OnInitDialog; owned by the window. The rule radios
    // by RuleRadio.
    kit::SRadioBox* m_radios[kRuleRadioCount] = {};
    kit::SEdit* m_editPrefix = nullptr;
    kit::SEdit* m_editMain = nullptr;
    kit::SEdit* m_editDigits = nullptr;
    kit::SEdit* m_editSuffix = nullptr;
    kit::SEdit* m_editStart = nullptr;
    kit::SEdit* m_editStep = nullptr;
    kit::SRadioBox* m_checkPerFolder = nullptr;
    kit::SRadioBox* m_checkRegex = nullptr;
    kit::SStatic* m_textNumberingError = nullptr;
    kit::SStatic* m_textRegexError = nullptr;
    kit::SWindow* m_windowRegex = nullptr;
    bool m_perFolderOn = false;
    bool m_regexOn = false;
    kit::SRadioBox* m_checkChangedOnly = nullptr;
    kit::SEdit* m_lastTemplateEdit = nullptr;  // where "插入标记" inserts
    kit::SStatic* m_textTokenError = nullptr;
    kit::SEdit* m_editExt = nullptr;
    kit::SEdit* m_editTop = nullptr;
    kit::SEdit* m_editBottom = nullptr;
    kit::SStatic* m_textTop = nullptr;
    kit::SStatic* m_textBottom = nullptr;
    kit::SStatic* m_textInsert = nullptr;
    kit::SComboBox* m_comCase = nullptr;
    kit::SComboBox* m_comConvert = nullptr;
    kit::SWindow* m_windowReplace = nullptr;
    kit::SWindow* m_windowInsert = nullptr;
    kit::STabCtrl* m_tabMain = nullptr;
    kit::SButton* m_btnReplace = nullptr;
    kit::SButton* m_btnInsert = nullptr;
    kit::SListView* m_listView = nullptr;
    kit::SSortHeaderCell* m_headerName = nullptr;
    kit::SSortHeaderCell* m_headerFolder = nullptr;

    // The column the list was last sorted by and the direction; cleared when files are added
    // after it, since they are appended.
    bool m_sorted = false;
    CAdapterFileList::SortKey m_sortKey = CAdapterFileList::SortKey::Name;
    bool m_sortDescending = false;
    // A sort by date taken waiting for the dates, which the file facts cache reads on its
    // workers under the bottom bar's progress; Esc or another sort drops it.
    bool m_takenSortPending = false;
    bool m_takenSortDescending = false;

    // The folder scan of an add in progress, and the adding notice while it is open.
    std::unique_ptr<FolderScan> m_scan;
    QPointer<TipDlg> m_addingNotice;
    // Once the scan's entries are being appended: the list's count, sort mark and page before
    // them, to take them back when the scan is cancelled before it has ended.
    struct ScanAppendStart {
        int count = -1;
        bool sorted = false;
        int page = 0;
    } m_scanAppendStart;

    /// The run: busy rule, plan, workers, tally, end. Declared after the list it runs; an undo
    /// on a worker holds its busy rule too.
    RunController m_run{m_list, *this};
    bool m_updateOnClose = false;
    // Every run is journaled before its first rename, so that it can be undone.
    RunJournalWriter m_journal;
    HistoryDlg* m_historyDlg = nullptr;  // while the history dialog is open
    // The journal of the run whose files the list shows, until files are added: an undo of
    // that run replaces nothing else, so it asks no question.
    std::string m_listOfRun;
    kit::SStatic* m_textStatus = nullptr;
    /// Shows the run's progress while a run goes on; owned by the window.
    QTimer* m_progressTimer = nullptr;
    /// Follows the reading of the values of the template's tokens; owned by the window.
    QTimer* m_factsTimer = nullptr;
    int m_factsShown = -1;          // files read when the preview was last filled in
    uint64_t m_factsReadsSeen = 0;  // the cache's reads started when last looked at
    /// The busy notice while it is open, so that the end of a run can close it first.
    TipDlg* m_busyNotice = nullptr;
    // While the panel changes its own fields, their change notifications do nothing: the
    // panel procedure clears the states and refreshes the preview once at its end.
    int m_panelQuiet = 0;
    // The "预设" choice, the names it lists, and the preset last loaded or saved (UTF-8).
    kit::SComboBox* m_comPreset = nullptr;
    std::vector<std::string> m_presetNames;
    std::string m_currentPreset;
};

/// The one main window, created and initialised on the first call (the kit and the resource
/// set must be set up, see InitUiKit in ui/res/ui_resources.h), placed inside a screen where it
/// last was ("frameLeft", "frameTop", "frameWidth", "frameHeight"), then shown normal or
/// maximised as the setting "frameState" says. Main thread only.
CMainDlg& GetMainDlg();
/// The main window when it exists, without creating it.
CMainDlg* FindMainDlg();
/// Destroys the main window (after the message loop, before the application object goes).
/// A rename run still going is waited for first, so that no worker outlives its list.
void ReleaseMainDlg();

}  // namespace qm
