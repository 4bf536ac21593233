#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "engine/journal_store.h"
#include "kit/host/host_dialog.h"

namespace kit {
class SListView;
class SWindow;
}  // namespace kit

namespace qm {

class CHistoryAdapter;

/// The rename history: the kept runs newest first, each with its time, folder, the number of
/// files renamed and its state, and a button that undoes the newest run not yet undone. The
/// undo itself belongs to the main window (it runs on the workers with the busy rules of a
/// run); when it has ended, the window calls Reload and the list shows the run as undone, so
/// that the user can go on to the next one.
class HistoryDlg : public kit::SHostDialog {
    Q_OBJECT

public:
    /// store lists the runs (not owned); undoNewest starts the undo of the newest run.
    HistoryDlg(const JournalStore& store, std::function<void()> undoNewest);
    ~HistoryDlg() override;

    /// Reads the kept runs again and enables the undo button when one can be undone.
    void Reload();

    /// The texts of a row.
    struct RowTexts {
        QString time;    // local time, "2026-12-13 21:05:09"
        QString folder;  // the folder of the run's first file
        QString count;   // "12个文件"
        QString state;  // "已完成", "已撤销", "未完成", "撤销中", "重命名进行中", "记录已损坏"
    };
    static RowTexts TextsOf(const JournalInfo& info);

    int RowCount() const;
    bool UndoEnabled() const;

protected:
    bool HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                       kit::LRESULT& result) override;

private:
    const JournalStore& m_store;
    std::function<void()> m_undoNewest;
    std::unique_ptr<CHistoryAdapter> m_adapter;
    kit::SListView* m_listView = nullptr;
    kit::SWindow* m_undoButton = nullptr;
    kit::SWindow* m_emptyText = nullptr;
    bool m_buttonsBound = false;  // a dialog shown again keeps its handlers
};

}  // namespace qm
