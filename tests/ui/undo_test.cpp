// Undo from the window: Ctrl+Z and the menu's greyed item, the list of the files moved back with
// their states, the summary, and the history dialog undoing two runs one after the other.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdio>

#include "engine/undo_run.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "tests/ui/ui_fixture.h"
#include "ui/history_dlg.h"
#include "ui/i18n/interface_language.h"
#include "ui/tip_dlg.h"
#include "ui/undo_texts.h"

namespace qm::test {
namespace {

class UndoTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The journal folder is shared by the tests of this process: each starts without runs.
        QDir(QString::fromStdString(dlg().RunJournal().store().folder())).removeRecursively();
    }
};

// Ctrl+Z in the main window, with no rule field holding the focus (a field keeps Ctrl+Z for its
// own text).
void PressCtrlZ() {
    CMainDlg& main = GetMainDlg();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    if (QWidget* focus = QApplication::focusWidget()) {
        focus->clearFocus();
    }
    QTest::keyClick(&main, Qt::Key_Z, Qt::ControlModifier);
}

SeenTip LastSummary(const DialogAnswerer& answerer) {
    return answerer.tips().empty() ? SeenTip{} : answerer.tips().back();
}

TEST_F(UndoTest, CtrlZRestoresTheLastRunAndTheListShowsEveryFile) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt"), "A"),
                                 files.makeFile(QStringLiteral("b.txt"), "B"),
                                 files.makeFile(QStringLiteral("c.txt"), "C")});
    EXPECT_FALSE(dlg().CanUndo());
    ASSERT_TRUE(RenameAndWait(answerer));
    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("0.txt"), QStringLiteral("1.txt"),
                                         QStringLiteral("2.txt")}));
    EXPECT_TRUE(dlg().CanUndo());
    // Someone replaces the second file after the run (saved beside it, renamed over it).
    files.makeFile(QStringLiteral("other"), "X");
    ASSERT_EQ(std::rename(QFile::encodeName(files.pathOf(QStringLiteral("other"))).constData(),
                          QFile::encodeName(files.pathOf(QStringLiteral("1.txt"))).constData()),
              0);

    const size_t before = answerer.tips().size();
    PressCtrlZ();
    ASSERT_TRUE(WaitFor([&] { return !dlg().busy() && answerer.tips().size() > before; }));

    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("1.txt"), QStringLiteral("a.txt"),
                                         QStringLiteral("c.txt")}));
    const std::vector<RowView> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].oldName, QStringLiteral("a.txt"));
    EXPECT_EQ(rows[0].state, QStringLiteral("已撤销"));
    EXPECT_EQ(rows[0].icon, QStringLiteral("ok"));
    EXPECT_EQ(rows[1].oldName, QStringLiteral("1.txt"));
    EXPECT_EQ(rows[1].state, QStringLiteral("文件被修改"));
    EXPECT_EQ(rows[1].icon, QStringLiteral("fail"));
    EXPECT_EQ(rows[2].oldName, QStringLiteral("c.txt"));
    EXPECT_EQ(
        LastSummary(answerer).lines,
        (QStringList{QStringLiteral("文件总数：3个文件"), QStringLiteral("2个文件已恢复原名!"),
                     QStringLiteral("1个文件无法恢复!"), QString()}));
    EXPECT_FALSE(dlg().CanUndo());

    // With nothing left to undo, Ctrl+Z says so.
    PressCtrlZ();
    ASSERT_TRUE(WaitFor([&] { return !dlg().busy() && answerer.tips().size() > before + 1; }));
    EXPECT_EQ(LastSummary(answerer).lines[0], QStringLiteral("无法撤销重命名"));
}

TEST_F(UndoTest, TheHistoryUndoesTheNewestRunsOneAfterTheOther) {
    {
        DialogAnswerer answerer;
        AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt")),
                                     files.makeFile(QStringLiteral("b.txt"))});
        ASSERT_TRUE(RenameAndWait(answerer));
        Click("btn_insert");
        Click("mode_7");
        TypeInto("edit_RItop", QStringLiteral("new_"));
        ASSERT_TRUE(RenameAndWait(answerer));
        ASSERT_EQ(files.list(),
                  (QStringList{QStringLiteral("new_0.txt"), QStringLiteral("new_1.txt")}));
    }
    // Drives the dialog as a user: reads the states, presses the undo button while it is
    // enabled, answers each summary, and closes the dialog once nothing is left.
    std::vector<QStringList> statesSeen;
    std::vector<QStringList> summaries;
    bool undoEnabledAtEnd = true;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        QWidget* top = QApplication::activeModalWidget();
        if (dlg().busy() || !top || !top->isVisible())
            return;
        if (auto* tip = qobject_cast<TipDlg*>(top)) {
            summaries.push_back({tip->Line(0), tip->Line(1), tip->Line(2)});
            ClickWidget(tip->FindChildByName(QStringLiteral("btn_dir_renameok")));
            return;
        }
        auto* history = qobject_cast<HistoryDlg*>(top);
        if (!history)
            return;
        QStringList states;
        for (const JournalInfo& run : dlg().RunJournal().store().list())
            states << HistoryDlg::TextsOf(run).state;
        if (statesSeen.empty() || statesSeen.back() != states)
            statesSeen.push_back(states);
        if (history->UndoEnabled() && summaries.size() < 2) {
            if (statesSeen.size() == summaries.size() + 1)
                ClickWidget(history->FindChildByName(QStringLiteral("btn_history_undo")));
            return;
        }
        undoEnabledAtEnd = history->UndoEnabled();
        ClickWidget(history->FindChildByName(QStringLiteral("btn_history_close")));
    });
    driver.start();
    dlg().ShowRenameHistory();
    driver.stop();

    const QStringList done{QStringLiteral("已完成"), QStringLiteral("已完成")};
    const QStringList newestUndone{QStringLiteral("已撤销"), QStringLiteral("已完成")};
    const QStringList bothUndone{QStringLiteral("已撤销"), QStringLiteral("已撤销")};
    EXPECT_EQ(statesSeen, (std::vector<QStringList>{done, newestUndone, bothUndone}));
    ASSERT_EQ(summaries.size(), 2u);
    EXPECT_EQ(summaries[0][1], QStringLiteral("2个文件已恢复原名!"));
    EXPECT_FALSE(undoEnabledAtEnd);
    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));
}

// The undo lists the files it moved back in place of the list: when the list holds files the
// user added since the run, it asks first, and 取消 leaves files and list as they are.
TEST_F(UndoTest, AnUndoThatWouldReplaceOtherFilesAsksFirst) {
    struct Case {
        const char* button;
        bool undone;
    };
    for (const Case c : {Case{"btn_dir_cancel", false}, Case{"btn_dir_ok", true}}) {
        SCOPED_TRACE(c.button);
        DialogAnswerer answerer;
        answerer.chooser = [](const SeenTip&) { return QStringLiteral("btn_dir_ok"); };
        Click("btn_empty");  // the list of the case before goes
        const QString folder = QString::fromLatin1(c.button);
        AddThroughChooser(answerer, {files.makeFile(folder + QStringLiteral("/a.txt"))});
        ASSERT_TRUE(RenameAndWait(answerer));
        AddThroughChooser(answerer, {files.makeFile(folder + QStringLiteral("/later.txt"))});
        const QStringList listed = OldNames();
        answerer.chooser = [&c](const SeenTip&) { return QString::fromLatin1(c.button); };

        const size_t before = answerer.tips().size();
        dlg().UndoLastRun();
        // The question, and after 确定 the undo's summary.
        const size_t shown = before + (c.undone ? 2 : 1);
        ASSERT_TRUE(WaitFor([&] { return !dlg().busy() && answerer.tips().size() >= shown; }));
        EXPECT_EQ(answerer.tips()[before].lines[0],
                  QStringLiteral("撤销会替换当前列表，是否继续？"));
        EXPECT_EQ(files.list(folder).contains(QStringLiteral("a.txt")), c.undone);
        if (!c.undone) {
            EXPECT_EQ(answerer.tips().size(), before + 1) << "nothing but the question";
            EXPECT_EQ(OldNames(), listed);
            EXPECT_TRUE(dlg().CanUndo());
        }
    }
}

// A run over two folders with long paths: the history's row counts the folders, which do not
// fit its cell, and the cell's tool tip names both.
TEST_F(UndoTest, TheHistoryNamesEveryFolderOfARun) {
    DialogAnswerer answerer;
    const QString one = QStringLiteral("first folder with a rather long name");
    const QString two = QStringLiteral("second folder with a rather long name");
    AddThroughChooser(answerer, {files.makeFile(one + QStringLiteral("/a.txt")),
                                 files.makeFile(two + QStringLiteral("/b.txt"))});
    ASSERT_TRUE(RenameAndWait(answerer));
    QString text;
    QString tip;
    QTimer driver;
    driver.setInterval(10);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* history = qobject_cast<HistoryDlg*>(QApplication::activeModalWidget());
        if (!history || !history->isVisible())
            return;
        auto* view =
            dynamic_cast<kit::SListView*>(history->FindChildByName(QStringLiteral("lv_history")));
        kit::SItemPanel* row = view ? view->GetItemPanel(0) : nullptr;
        if (!row)
            return;
        kit::SWindow* cell = row->FindChildByName(QStringLiteral("run_folder"));
        // A row can stand before its cells are filled: wait for the folder text.
        if (!cell || cell->GetWindowText().isEmpty())
            return;
        text = cell->GetWindowText();
        tip = cell->toolTip();
        ClickWidget(history->FindChildByName(QStringLiteral("btn_history_close")));
    });
    driver.start();
    dlg().ShowRenameHistory();
    driver.stop();
    EXPECT_EQ(text, QStringLiteral("2个文件夹"));
    EXPECT_EQ(tip, files.pathOf(one) + QLatin1Char('\n') + files.pathOf(two));
}

// The history's folder cell: every folder of a run when they fit, else how many there are.
TEST(RunFoldersTextTest, EveryFolderWhenTheyFitElseTheirNumber) {
    const QStringList three = {QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")};
    struct Case {
        const char* name;
        QStringList folders;
        qint64 count;
        bool fits;
        QString text;
    };
    const Case cases[] = {
        {"one folder, even too long", {QStringLiteral("/a")}, 1, false, QStringLiteral("/a")},
        {"three that fit", three, 3, true, QStringLiteral("/a；/b；/c")},
        {"three that do not fit", three, 3, false, QStringLiteral("3个文件夹")},
        {"more than were read", three, 25, true, QStringLiteral("25个文件夹")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunFoldersText(c.folders, c.count, [&c](const QString&) { return c.fits; }),
                  c.text)
            << c.name;
    }
}

// On an English desktop the undo's summary is worded from its counts in English, not in the
// engine's Chinese.
TEST_F(UndoTest, TheSummarySpeaksTheInterfacesLanguage) {
    ASSERT_TRUE(InstallTranslations(InterfaceLanguage::English));
    struct RestoreChinese {
        ~RestoreChinese() { InstallTranslations(InterfaceLanguage::Chinese); }
    } restoreChinese;
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt"), "A"),
                                 files.makeFile(QStringLiteral("b.txt"), "B")});
    ASSERT_TRUE(RenameAndWait(answerer));
    // The second file is replaced after the run, so one is restored and one is not.
    files.makeFile(QStringLiteral("other"), "X");
    ASSERT_EQ(std::rename(QFile::encodeName(files.pathOf(QStringLiteral("other"))).constData(),
                          QFile::encodeName(files.pathOf(QStringLiteral("1.txt"))).constData()),
              0);

    const size_t before = answerer.tips().size();
    dlg().UndoLastRun();
    ASSERT_TRUE(WaitFor([&] { return !dlg().busy() && answerer.tips().size() > before; }));
    const SeenTip summary = LastSummary(answerer);
    EXPECT_EQ(summary.title, QStringLiteral("Notice"));
    EXPECT_EQ(summary.okText, QStringLiteral("OK"));
    EXPECT_EQ(summary.lines,
              (QStringList{QStringLiteral("2 files in total"),
                           QStringLiteral("1 file restored to its old name!"),
                           QStringLiteral("1 file could not be restored!"), QString()}));
    EXPECT_EQ(Rows()[0].state, QStringLiteral("Undone"));
}

}  // namespace
}  // namespace qm::test
