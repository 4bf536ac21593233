// The main window under a real X server (run by the test suite through xvfb-run, with a
// window manager when one is installed): its size, maximising and restoring, and the busy
// notice in place of the file chooser during a run.
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

using RealWindowTest = MainWindowTest;

TEST_F(RealWindowTest, OpensAtItsLayoutSizeAndMaximisesAndRestores) {
    ASSERT_TRUE(WaitFor([this] { return dlg().isVisible(); }));
    EXPECT_EQ(dlg().size(), QSize(1020, 672));
    Click("btn_max");
    ASSERT_TRUE(WaitFor([this] { return dlg().isMaximized() && IsShown("btn_restore"); }));
    ASSERT_TRUE(WaitFor([this] { return dlg().width() > 1020; }));
    Click("btn_restore");
    ASSERT_TRUE(WaitFor([this] { return !dlg().isMaximized() && IsShown("btn_max"); }));
    ASSERT_TRUE(WaitFor([this] { return dlg().size() == QSize(1020, 672); }));
}

TEST_F(RealWindowTest, AddingFilesDuringARunShowsTheBusyNotice) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt")),
                                 files.makeFile(QStringLiteral("b.txt"))});
    ASSERT_EQ(answerer.fileDialogsSeen(), 1);
    Click("btn_rename");
    ASSERT_TRUE(dlg().busy());
    Click("btn_addFile");
    ASSERT_TRUE(WaitFor([this] { return !dlg().busy(); }));
    EXPECT_EQ(answerer.fileDialogsSeen(), 1);
    ASSERT_GE(answerer.tips().size(), 2u);
    bool notice = false;
    for (const SeenTip& tip : answerer.tips()) {
        notice = notice || tip.lines[0] == QStringLiteral("正在执行转换操作中！");
    }
    EXPECT_TRUE(notice);
    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("0.txt"), QStringLiteral("1.txt")}));
}

}  // namespace
}  // namespace qm::test

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("no X server (DISPLAY is not set): nothing to check\n");
        return 0;
    }
    // Maximising needs a window manager; a light one is started when installed.
    QProcess manager;
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (!openbox.isEmpty()) {
        manager.start(openbox, {QStringLiteral("--sm-disable")});
        manager.waitForStarted();
    }
    int result = 1;
    {
        qm::test::UiProcess process(argc, argv, "xcb");
        if (process.ok()) {
            QThread::msleep(300);
            testing::InitGoogleTest(&argc, argv);
            result = RUN_ALL_TESTS();
        }
    }
    if (manager.state() != QProcess::NotRunning) {
        manager.terminate();
        manager.waitForFinished(2000);
    }
    return result;
}
