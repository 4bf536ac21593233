/*
 * The rename history dialog lists the store's runs through CHistoryAdapter, which holds the listed
 * JournalInfo records and a per-row cache of folder names read from each run's journal the first
 * time its row is bound. Reload fetches the list again, resets the adapter (dropping that cache),
 * enables the undo button from FindNewestUndoable and shows the empty text when no run is kept.
 * WM_INITDIALOG looks up the controls, gives the adapter to the list view, binds the buttons once
 * and reloads. TextsOf turns one run's header into the four cell texts.
 */
#include "ui/history_dlg.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>
#include <optional>
#include <vector>

#include "engine/undo_run.h"
#include "kit/list/adapter.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "platform/file_name_text.h"
#include "ui/control_events.h"
#include "ui/path_text.h"
#include "ui/undo_texts.h"

namespace qm {

namespace {

// The history names up to this many folders of a run; its tool tip lists them.
constexpr size_t kFoldersNamed = 20;

}  // namespace

/// The history's rows, read from the store by Reload.
class CHistoryAdapter : public kit::SAdapterBase {
public:
    // The store is held by reference and must outlive the adapter; FoldersOf reads each run's
    // journal through it.
    explicit CHistoryAdapter(const JournalStore& store) : m_store(store) {}

    // Public so that the dialog can count rows and test for an empty history without going through
    // the view.
    std::vector<JournalInfo> runs;

    void Reset(std::vector<JournalInfo> listed) {
        runs = std::move(listed);
        // m_folders must have one slot per run, since FoldersOf indexes both by the same position;
        // every slot starts empty, so each run's folders are read again after a reload.
        m_folders.assign(runs.size(), std::nullopt);
    }

    int GetCount() override { return static_cast<int>(runs.size()); }

    // A run's folders, read from its journal the first time its row is shown: the listing
    // reads headers only, which name one folder.
    struct Folders {
        QStringList names;
        qint64 count = 0;
    };
    // The slot is filled before the read, so a damaged run or a failed readFolders caches no names
    // and a count of 0 and is not retried until the next Reset.
    const Folders& FoldersOf(size_t position) {
        std::optional<Folders>& cached = m_folders[position];
        if (!cached) {
            cached.emplace();
            const JournalInfo& info = runs[position];
            std::vector<std::string> names;
            uint64_t count = 0;
            if (info.error == JournalError::None &&
                m_store.readFolders(info.id, kFoldersNamed, names, count) == JournalError::None) {
                for (const std::string& name : names) {
                    QString text = ToQString(FileNameToWide(name));
                    // A trailing slash is dropped unless the name is that slash alone: "/home/a/"
                    // shows as "/home/a", while "/" stays "/".
                    if (text.size() > 1 && text.endsWith(QLatin1Char('/'))) {
                        text.chop(1);
                    }
                    cached->names << text;
                }
                // count is the run's total number of folders, which can exceed the names read (at
                // most kFoldersNamed).
                cached->count = static_cast<qint64>(count);
            }
        }
        return *cached;
    }

    void BindRowView(int position, kit::SItemPanel* row,
                     const kit::SXmlNode& itemTemplate) override {
        // A recycled row keeps its children; only a row that has none is built from the template.
        if (row->GetChildrenCount() == 0) {
            row->InitFromXml(itemTemplate);
        }
        HistoryDlg::RowTexts texts = HistoryDlg::TextsOf(runs[static_cast<size_t>(position)]);
        QString folderTip = texts.folder;
        const Folders& folders = FoldersOf(static_cast<size_t>(position));
        // With one folder or none, the cell keeps the header's folder from TextsOf; only runs over
        // several folders get the summary and the list in the tip.
        if (folders.count > 1) {
            kit::SWindow* cell = row->FindChildByName(QStringLiteral("run_folder"));
            // The cell's room: its width once laid out, else the layout's 240 px less padding.
            const int room = cell && cell->width() > 16 ? cell->width() - 16 : 224;
            // The callback tells RunFoldersText whether a line fits the room; without a cell it
            // answers false for every line.
            texts.folder = RunFoldersText(folders.names, folders.count, [&](const QString& line) {
                return cell && cell->fontMetrics().horizontalAdvance(line) <= room;
            });
            folderTip = folders.names.join(QLatin1Char('\n'));
            // For example 25 folders with 20 named: the tip lists the 20 and ends with the summary
            // text as its last line.
            if (folders.count > folders.names.size()) {
                folderTip += QLatin1Char('\n') + texts.folder;
            }
        }
        // Pairs each cell name with its text so one loop fills them; the pointer comparison below
        // picks folderTip only for the folder cell.
        const std::pair<const char*, const QString*> cells[] = {{"run_time", &texts.time},
                                                                {"run_folder", &texts.folder},
                                                                {"run_count", &texts.count},
                                                                {"run_state", &texts.state}};
        for (const auto& [name, text] : cells) {
            if (kit::SWindow* cell = row->FindChildByName(QString::fromLatin1(name))) {
                cell->SetWindowText(*text);
                cell->SetToolTipText(text == &texts.folder ? folderTip : *text);
            }
        }
    }

private:
    const JournalStore& m_store;
    std::vector<std::optional<Folders>> m_folders;
};

HistoryDlg::HistoryDlg(const JournalStore& store, std::function<void()> undoNewest)
    : kit::SHostDialog(QStringLiteral("LAYOUT:XML_HISTORY")),
      m_store(store),
      m_undoNewest(std::move(undoNewest)),
      m_adapter(std::make_unique<CHistoryAdapter>(store)) {}

// The adapter is detached from the view here, before the unique_ptr member destroys it, so the
// view never holds a pointer to a freed adapter.
HistoryDlg::~HistoryDlg() {
    if (m_listView) {
        m_listView->SetAdapter(nullptr);
    }
}

HistoryDlg::RowTexts HistoryDlg::TextsOf(const JournalInfo& info) {
    RowTexts texts;
    // A damaged run has no header to read: its id stands in the folder cell, and time and count
    // stay empty.
    if (info.error != JournalError::None) {
        texts.folder = QString::fromStdString(info.id);
        texts.state = QCoreApplication::translate("history", "记录已损坏");
        return texts;
    }
    const RunJournal& run = info.header;
    texts.time = QDateTime::fromSecsSinceEpoch(run.timeSeconds)
                     .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    texts.folder = ToQString(FileNameToWide(run.folder));
    // The count is cast to int for the %Ln plural form of the translation.
    const int count = static_cast<int>(run.renamedCount);
    texts.count = QCoreApplication::translate("history", "%Ln个文件", nullptr, count);
    // A run another process is still doing takes precedence over whatever status its header
    // records.
    if (info.running) {
        // Another process (the command line, a second window) is renaming now.
        texts.state = QCoreApplication::translate("history", "重命名进行中");
        texts.count.clear();
        return texts;
    }
    // A status outside these four cases leaves the state text empty.
    switch (run.status) {
        case JournalStatus::Running:
            texts.state = QCoreApplication::translate("history", "未完成");
            texts.count.clear();  // not known before the run's end
            break;
        case JournalStatus::Finished:
            texts.state = QCoreApplication::translate("history", "已完成");
            break;
        case JournalStatus::Undoing:
            texts.state = QCoreApplication::translate("history", "撤销中");
            break;
        case JournalStatus::Undone:
            texts.state = QCoreApplication::translate("history", "已撤销");
            break;
    }
    return texts;
}

int HistoryDlg::RowCount() const {
    return static_cast<int>(m_adapter->runs.size());
}

bool HistoryDlg::UndoEnabled() const {
    // False when the layout has no undo button.
    return m_undoButton && !m_undoButton->IsDisabled();
}

void HistoryDlg::Reload() {
    // Damaged runs already told about stay listed as damaged.
    m_adapter->Reset(m_store.list(true));
    JournalInfo newest;
    // Only the result decides the button; the run found in newest is not used here.
    const bool undoable = FindNewestUndoable(m_store, newest) == JournalError::None;
    if (m_undoButton) {
        m_undoButton->EnableWindow(undoable, true);
    }
    if (m_emptyText) {
        m_emptyText->SetVisible(m_adapter->runs.empty(), true);
    }
    // Sent after Reset so that every row in view is bound again from the new runs.
    m_adapter->NotifyDataSetChanged();
}

bool HistoryDlg::HandleMessage(kit::UINT msg, kit::WPARAM wParam, kit::LPARAM lParam,
                               kit::LRESULT& result) {
    if (msg == kit::WM_INITDIALOG) {
        // The lookups repeat on every WM_INITDIALOG, so a dialog shown again points at its current
        // controls.
        m_listView = FindChildByName2<kit::SListView>(QStringLiteral("lv_history"));
        m_undoButton = FindChildByName(QStringLiteral("btn_history_undo"));
        m_emptyText = FindChildByName(QStringLiteral("history_empty"));
        if (m_listView) {
            m_listView->SetAdapter(m_adapter.get());
        }
        if (!m_buttonsBound) {
            m_buttonsBound = true;
            OnClicked(m_undoButton, [this] {
                if (m_undoNewest) {
                    m_undoNewest();
                }
            });
            // Both names are bound; whichever the layout has closes the dialog with IDCLOSE.
            for (const char* name : {"btn_history_close", "btn_close"}) {
                OnClicked(FindChildByName(QString::fromLatin1(name)),
                          [this] { EndDialog(kit::IDCLOSE); });
            }
        }
        Reload();
        // Reload runs after the adapter is set on the view, so the first notification reaches it.
        result = 1;
        return true;
    }
    // Every other message goes to the base dialog.
    return kit::SHostDialog::HandleMessage(msg, wParam, lParam, result);
}

}  // namespace qm
