// The rename run from the window: the rows during and after a run, the files on disk, the
// summary, and the busy notice of every list-changing action while a run is in progress.
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <fcntl.h>
#include <unistd.h>

#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "tests/engine/gate.h"
#include "tests/ui/ui_fixture.h"
#include "ui/tip_dlg.h"

namespace qm::test {
namespace {

using RenameRunTest = MainWindowTest;

// Counts a tip only when all five fields match the two-button notice the window shows for a
// list-changing action during a run, so the conflict question and the single-button summary never
// match.
bool IsBusyNotice(const SeenTip& tip) {
    return tip.title == QStringLiteral("提示") &&
           tip.lines[0] == QStringLiteral("正在执行转换操作中！") &&
           tip.lines[1] == QStringLiteral("请在转换完成后再执行此操作。") && !tip.singleButton &&
           tip.okText == QStringLiteral("确定") && tip.cancelText == QStringLiteral("取消");
}

// Chooser that presses OK on every tip, so the conflict question is accepted and the run goes on
// to the summary.
QString ChooseOk(const SeenTip&) {
    return QStringLiteral("btn_dir_ok");
}

// Holds the window's next run before its first rename until the test opens the gate (or the
// test ends, when the run is let go and waited for).
class HeldRun {
public:
    // The worker calls the start hook before its first rename and waits in pass() until the gate
    // opens; afterEntry, when given, is called with the number of entries finished so far (see the
    // halfway gate below).
    explicit HeldRun(RenameRun::AfterEntry afterEntry = nullptr) {
        GetMainDlg().Run().setWorkerStart([this] { m_start.pass(); });
        GetMainDlg().Run().setAfterEntry(std::move(afterEntry));
    }
    // The gate is opened before the wait, so a run still held cannot keep the window busy forever;
    // the hooks are cleared only after the run ends, so a worker never finds them gone mid-run.
    ~HeldRun() {
        open();
        WaitFor([] { return !GetMainDlg().busy(); });
        GetMainDlg().Run().setWorkerStart(nullptr);
        GetMainDlg().Run().setAfterEntry(nullptr);
    }
    // Opening twice is harmless here: tests may open the gate themselves and the destructor opens
    // it again.
    void open() { m_start.open(); }

private:
    Gate m_start;
};

// The answerer keeps every tip since the test began, so callers compare this count before and
// after one action.
int BusyNotices(const DialogAnswerer& answerer) {
    int count = 0;
    for (const SeenTip& tip : answerer.tips()) {
        count += IsBusyNotice(tip) ? 1 : 0;
    }
    return count;
}

TEST_F(RenameRunTest, ARunRenamesOnDiskAndReportsEveryFile) {
    DialogAnswerer answerer;
    const QString a = files.makeFile(QStringLiteral("a.txt"), "A");
    const QString b = files.makeFile(QStringLiteral("b.txt"), "B");
    const QString c = files.makeFile(QStringLiteral("c.txt"), "C");
    const QString d = files.makeFile(QStringLiteral("d.txt"), "D");
    AddThroughChooser(answerer, {a, b, c, d});
    // An unlisted file already holds the second target, and the third file goes away.
    files.makeFile(QStringLiteral("1.txt"), "keep");
    QFile::remove(c);
    // The window reads the folders again when it comes forward.
    dlg().FileList().RefreshFolderSnapshots();
    EXPECT_EQ(Rows()[1].state, QStringLiteral("目标已存在"));
    EXPECT_EQ(TextOf("text_status"), QStringLiteral("1个文件的新名称存在冲突"));

    answerer.chooser = ChooseOk;
    ASSERT_TRUE(RenameAndWait(answerer));
    // The tip before the summary is the question about the one conflicting name.
    const SeenTip& question = answerer.tips()[answerer.tips().size() - 2];
    EXPECT_EQ(question.lines[0], QStringLiteral("有1个文件的新名称存在冲突，是否重命名其余文件？"));
    EXPECT_EQ(question.okText, QStringLiteral("确定"));
    EXPECT_EQ(question.cancelText, QStringLiteral("取消"));
    const std::vector<RowView> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].state, QStringLiteral("重命名成功"));
    EXPECT_EQ(rows[0].icon, QStringLiteral("ok"));
    // A renamed row shows the name the file now has; the failed row below keeps b.txt.
    EXPECT_EQ(rows[0].oldName, QStringLiteral("0.txt"));
    EXPECT_EQ(rows[1].state, QStringLiteral("文件已存在"));
    EXPECT_EQ(rows[1].icon, QStringLiteral("fail"));
    EXPECT_EQ(rows[1].oldName, QStringLiteral("b.txt"));
    EXPECT_EQ(rows[2].state, QStringLiteral("文件被修改"));
    EXPECT_EQ(rows[2].icon, QStringLiteral("fail"));
    EXPECT_EQ(rows[3].state, QStringLiteral("重命名成功"));

    // a.txt became 0.txt and d.txt 3.txt; b.txt stayed because 1.txt was taken, and the untouched
    // 1.txt still holds its own bytes.
    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("0.txt"), QStringLiteral("1.txt"),
                                         QStringLiteral("3.txt"), QStringLiteral("b.txt")}));
    QFile kept(files.pathOf(QStringLiteral("1.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));

    const SeenTip& summary = answerer.tips().back();
    EXPECT_TRUE(summary.singleButton);
    EXPECT_EQ(summary.title, QStringLiteral("提示"));
    EXPECT_EQ(summary.okText, QStringLiteral("确定"));
    // Several files give a four-line summary with padding 20; one file gives a single line with
    // padding 40, as the next test shows.
    EXPECT_EQ(summary.lines, (QStringList{QStringLiteral("文件总数：4个文件"),
                                          QStringLiteral("2个文件重命名成功!"),
                                          QStringLiteral("2个文件重命名失败!"), QString()}));
    EXPECT_EQ(summary.padding, 20);
    EXPECT_FALSE(dlg().busy());
}

TEST_F(RenameRunTest, ASingleFileGetsAOneLineSummary) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("only.txt"))});
    Click("btn_replace");
    TypeInto("edit_RItop", QStringLiteral("only"));
    // A slash in the replacement makes the new name illegal, so the row says so before any run and
    // the file is left as it was.
    TypeInto("edit_RIbot", QStringLiteral("bad/name"));
    EXPECT_EQ(Rows()[0].state, QStringLiteral("文件名非法"));
    answerer.chooser = ChooseOk;
    ASSERT_TRUE(RenameAndWait(answerer));
    EXPECT_EQ(answerer.tips().back().lines[0], QStringLiteral("文件重命名失败"));
    EXPECT_EQ(answerer.tips().back().padding, 40);
    EXPECT_EQ(Rows()[0].state, QStringLiteral("文件名非法"));
    EXPECT_EQ(files.list(), QStringList{QStringLiteral("only.txt")});

    ClearEdit("edit_RIbot");
    // Replacing "only" with 单 keeps the extension, giving 单.txt.
    TypeInto("edit_RIbot", QStringLiteral("单"));
    ASSERT_TRUE(RenameAndWait(answerer));
    EXPECT_EQ(answerer.tips().back().lines[0], QStringLiteral("文件重命名成功"));
    EXPECT_EQ(files.list(), QStringList{QStringLiteral("单.txt")});
}

TEST_F(RenameRunTest, AHeadInsertionIsAppliedOnce) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt")),
                                 files.makeFile(QStringLiteral("b.txt"))});
    Click("btn_insert");
    Click("mode_7");
    TypeInto("edit_RItop", QStringLiteral("new_"));
    ASSERT_TRUE(RenameAndWait(answerer));
    // The insert-at-head choice is cleared once the run is done, so the second press below inserts
    // nothing again.
    EXPECT_FALSE(IsChecked("mode_7"));
    EXPECT_EQ(files.list(),
              (QStringList{QStringLiteral("new_a.txt"), QStringLiteral("new_b.txt")}));
    // A second press renames every file to the name it has.
    ASSERT_TRUE(RenameAndWait(answerer));
    // The second run gives each file its current name, and the summary still counts both as
    // successes.
    EXPECT_EQ(files.list(),
              (QStringList{QStringLiteral("new_a.txt"), QStringLiteral("new_b.txt")}));
    EXPECT_EQ(answerer.tips().back().lines[1], QStringLiteral("2个文件重命名成功!"));
}

TEST_F(RenameRunTest, TheRenameButtonDoesNothingWithAnEmptyList) {
    DialogAnswerer answerer;
    Click("btn_rename");
    // With no rows the button neither starts a run nor shows a tip, even after pending events run.
    Pump(10);
    EXPECT_TRUE(answerer.tips().empty());
    EXPECT_FALSE(dlg().busy());
}

TEST_F(RenameRunTest, AWindowDestroyedDuringARunLetsTheRunFinishWithoutASummary) {
    DialogAnswerer answerer;
    QStringList paths;
    for (int i = 0; i < 8; ++i) {
        paths << files.makeFile(QStringLiteral("g%1.txt").arg(i));
    }
    AddThroughChooser(answerer, paths);
    const size_t tipsBefore = answerer.tips().size();
    Click("btn_rename");
    ASSERT_TRUE(dlg().busy());
    // The update offer of the main menu destroys the window without waiting for the run.
    dlg().DestroyMainWindow();
    ReleaseMainDlg();
    EXPECT_EQ(FindMainDlg(), nullptr);
    // No summary appears once the window is gone, yet the worker still renamed all eight files to
    // 0.txt through 7.txt.
    EXPECT_EQ(answerer.tips().size(), tipsBefore);
    QStringList expected;
    for (int i = 0; i < 8; ++i) {
        expected << QStringLiteral("%1.txt").arg(i);
    }
    EXPECT_EQ(files.list(), expected);
}

TEST_F(RenameRunTest, EveryListChangingActionShowsTheBusyNoticeDuringARun) {
    DialogAnswerer answerer;
    QStringList paths;
    for (int i = 0; i < 6; ++i) {
        paths << files.makeFile(QStringLiteral("f%1.txt").arg(i));
    }
    AddThroughChooser(answerer, paths);
    const int fileDialogs = answerer.fileDialogsSeen();
    // Each action gets a fresh held run; HeldRun lives in the loop body, so its destructor waits
    // for that run before the next action starts.
    for (const ListChange& action : ListChanges()) {
        SCOPED_TRACE(action.name);
        const size_t tipsBefore = answerer.tips().size();
        const int noticesBefore = BusyNotices(answerer);
        HeldRun held;
        Click("btn_rename");
        // No event has run since the press: the workers' reports are still waiting, so the
        // run is certainly in progress.
        ASSERT_TRUE(dlg().busy());
        // As soon as the button is pressed, no row is left in the pending state (the text with its
        // leading space).
        for (const RowView& row : Rows()) {
            EXPECT_NE(row.state, QStringLiteral(" 待操作"));
        }
        action.act(files);
        held.open();
        ASSERT_TRUE(
            WaitFor([&] { return !dlg().busy() && answerer.tips().size() >= tipsBefore + 2; }));
        EXPECT_EQ(BusyNotices(answerer), noticesBefore + 1);
        EXPECT_EQ(Rows().size(), 6u);
        EXPECT_FALSE(dlg().IsDestroyed());
        // No action may open a file chooser while busy; the busy notice comes first.
        EXPECT_EQ(answerer.fileDialogsSeen(), fileDialogs);
    }
    EXPECT_EQ(files.list().size(), 7);  // six renamed files and the one never dropped in
}

TEST_F(RenameRunTest, TheBottomBarCountsTheFilesDoneDuringARun) {
    constexpr int kFiles = 200;
    const QString folder = files.pathOf(QStringLiteral("many"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (int i = 0; i < kFiles; ++i) {
        const QByteArray path = QFile::encodeName(folder + QStringLiteral("/a_%1.dat").arg(i));
        // The 200 files are made empty in one folder and then added as a folder, not one by one
        // through the chooser.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
    }
    dlg().AddFolderPaths({folder});
    ASSERT_TRUE(WaitFor([this] { return dlg().FileList().settledCount() == kFiles; }));
    // A single worker finishes entries in order, so the first row is already done when the worker
    // stops at a quarter (50 of 200).
    dlg().FileList().setWorkerCount(1);
    Gate halfway;
    {
        HeldRun held([&halfway](int finished) {
            // pass() blocks the worker here until the test opens the halfway gate, so the bar can
            // be read at exactly 50.
            if (finished == kFiles / 4) {
                halfway.pass();
            }
        });
        DialogAnswerer answerer;
        Click("btn_rename");
        held.open();
        // The worker waits after a quarter of the files; the bar and the rows in view follow.
        EXPECT_TRUE(WaitFor([] {
            return TextOf("text_status") == QStringLiteral("已完成 50 / 200");
        })) << TextOf("text_status").toStdString();
        auto* view = dynamic_cast<kit::SListView*>(Control("lv_test1"));
        ASSERT_NE(view, nullptr);
        kit::SItemPanel* first = view->GetItemPanel(0);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->FindChildByName(QStringLiteral("renamestate"))->GetWindowText(),
                  QStringLiteral("重命名成功"));
        halfway.open();
        // The rest of the run may be slow, so the summary is given up to 120 seconds.
        EXPECT_TRUE(WaitFor([&answerer] { return !answerer.tips().empty(); }, 120000));
    }
    dlg().FileList().setWorkerCount(0);
    // After the run the bottom bar no longer shows a count.
    EXPECT_EQ(TextOf("text_status"), QString());
}

TEST_F(RenameRunTest, ABusyNoticeOpenWhenTheRunEndsClosesBeforeTheSummary) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt"))});
    HeldRun held;
    Click("btn_rename");
    // While the busy notice is open, the run is let go; a timer of the test's own closes the
    // summary (the answerer's timer is busy answering the notice) and sees what is on screen.
    bool noticeVisibleAtSummary = true;
    bool summarySeen = false;
    // Only the busy notice is handled in full; every other tip this chooser sees is cancelled.
    answerer.chooser = [&](const SeenTip& tip) {
        if (!IsBusyNotice(tip)) {
            return QStringLiteral("btn_dir_cancel");
        }
        QWidget* notice = QApplication::activeModalWidget();
        QTimer closer;
        // The summary is told apart from the notice by being a different single-button tip at the
        // top; the notice's visibility is sampled at that moment.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            auto* top = qobject_cast<TipDlg*>(QApplication::activeModalWidget());
            if (top && top != notice && top->singleButton && !summarySeen) {
                summarySeen = true;
                noticeVisibleAtSummary = notice->isVisible();
                ClickWidget(top->FindChildByName(QStringLiteral("btn_dir_renameok")));
            }
        });
        closer.start(20);
        held.open();
        // The chooser does not return while the run ends and the summary closes, so the notice is
        // answered only afterwards.
        WaitFor([&] { return summarySeen && !dlg().busy(); });
        return QStringLiteral("btn_dir_cancel");
    };
    // The run is still held, so this press brings up the busy notice instead of a file chooser.
    Click("btn_addFile");
    ASSERT_TRUE(WaitFor([&] { return summarySeen && !dlg().busy(); }));
    EXPECT_FALSE(noticeVisibleAtSummary);
    // Cancelling the notice added nothing: the one file was renamed and no second one came in.
    EXPECT_EQ(files.list(), QStringList{QStringLiteral("0.txt")});
}

}  // namespace
}  // namespace qm::test
