// The rename run from the window: the rows during and after a run, the files on disk, the
// summary, and the busy notice of every list-changing action while a run is in progress.
#include <QFile>

#include "kit/list/listview.h"
#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

using RenameRunTest = MainWindowTest;

bool IsBusyNotice(const SeenTip& tip) {
    return tip.title == QStringLiteral("提示") &&
           tip.lines[0] == QStringLiteral("正在执行转换操作中！") &&
           tip.lines[1] == QStringLiteral("请在转换完成后再执行此操作。") && !tip.singleButton &&
           tip.okText == QStringLiteral("确定") && tip.cancelText == QStringLiteral("取消");
}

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

    ASSERT_TRUE(RenameAndWait(answerer));
    const std::vector<RowView> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].state, QStringLiteral("重命名成功"));
    EXPECT_EQ(rows[0].icon, QStringLiteral("ok"));
    EXPECT_EQ(rows[0].oldName, QStringLiteral("0.txt"));
    EXPECT_EQ(rows[1].state, QStringLiteral("文件已存在"));
    EXPECT_EQ(rows[1].icon, QStringLiteral("fail"));
    EXPECT_EQ(rows[1].oldName, QStringLiteral("b.txt"));
    EXPECT_EQ(rows[2].state, QStringLiteral("文件被修改"));
    EXPECT_EQ(rows[2].icon, QStringLiteral("fail"));
    EXPECT_EQ(rows[3].state, QStringLiteral("重命名成功"));

    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("0.txt"), QStringLiteral("1.txt"),
                                         QStringLiteral("3.txt"), QStringLiteral("b.txt")}));
    QFile kept(files.pathOf(QStringLiteral("1.txt")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep"));

    const SeenTip& summary = answerer.tips().back();
    EXPECT_TRUE(summary.singleButton);
    EXPECT_EQ(summary.title, QStringLiteral("提示"));
    EXPECT_EQ(summary.okText, QStringLiteral("确定"));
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
    TypeInto("edit_RIbot", QStringLiteral("bad/name"));
    ASSERT_TRUE(RenameAndWait(answerer));
    EXPECT_EQ(answerer.tips().back().lines[0], QStringLiteral("文件重命名失败"));
    EXPECT_EQ(answerer.tips().back().padding, 40);
    EXPECT_EQ(Rows()[0].state, QStringLiteral("文件名非法"));
    EXPECT_EQ(files.list(), QStringList{QStringLiteral("only.txt")});

    ClearEdit("edit_RIbot");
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
    EXPECT_FALSE(IsChecked("mode_7"));
    EXPECT_EQ(files.list(),
              (QStringList{QStringLiteral("new_a.txt"), QStringLiteral("new_b.txt")}));
    // A second press renames every file to the name it has.
    ASSERT_TRUE(RenameAndWait(answerer));
    EXPECT_EQ(files.list(),
              (QStringList{QStringLiteral("new_a.txt"), QStringLiteral("new_b.txt")}));
    EXPECT_EQ(answerer.tips().back().lines[1], QStringLiteral("2个文件重命名成功!"));
}

TEST_F(RenameRunTest, TheRenameButtonDoesNothingWithAnEmptyList) {
    DialogAnswerer answerer;
    Click("btn_rename");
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
    for (const ListChange& action : ListChanges()) {
        SCOPED_TRACE(action.name);
        const size_t tipsBefore = answerer.tips().size();
        const int noticesBefore = BusyNotices(answerer);
        Click("btn_rename");
        // No event has run since the press: the workers' reports are still waiting, so the
        // run is certainly in progress.
        ASSERT_TRUE(dlg().busy());
        for (const RowView& row : Rows()) {
            EXPECT_NE(row.state, QStringLiteral(" 待操作"));
        }
        action.act(files);
        ASSERT_TRUE(
            WaitFor([&] { return !dlg().busy() && answerer.tips().size() >= tipsBefore + 2; }));
        EXPECT_EQ(BusyNotices(answerer), noticesBefore + 1);
        EXPECT_EQ(Rows().size(), 6u);
        EXPECT_FALSE(dlg().IsDestroyed());
        EXPECT_EQ(answerer.fileDialogsSeen(), fileDialogs);
    }
    EXPECT_EQ(files.list().size(), 7);  // six renamed files and the one never dropped in
}

}  // namespace
}  // namespace qm::test
