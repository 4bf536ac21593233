// The program as a native Wayland client, under weston's headless back end: the main window
// appears, its dialogs and popups have their parent window, and a second start's file reaches
// it without the window leaving the screen. Skipped with a message where
// weston is not installed.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "app/startup/single_instance.h"
#include "app/startup/start_paths.h"

#include "kit/controls/combo_list.h"
#include "kit/controls/combobox.h"
#include "kit/host/compositor.h"
#include "tests/ui/ui_fixture.h"
#include "ui/tip_dlg.h"

namespace qm::test {
namespace {

using WaylandWindowTest = MainWindowTest;

TEST_F(WaylandWindowTest, TheWindowAppearsWithItsDialogsAndPopupsOverIt) {
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("wayland"));
    EXPECT_TRUE(kit::SCompositor::Instance().IsActive()) << "a Wayland compositor blends";
    ASSERT_TRUE(WaitFor([this] {
        return dlg().isVisible() && dlg().windowHandle() && dlg().windowHandle()->isExposed();
    }));
    EXPECT_EQ(dlg().FrameInset(), 0) << "the shadow shows";

    TipDlg tip(QStringLiteral("文件重命名完成"), QString(), QString(), QString(),
               QStringLiteral("确定"), QString(), QStringLiteral("提示"));
    tip.singleButton = true;
    bool exposed = false;
    QWindow* parent = nullptr;
    QTimer::singleShot(0, [&] {
        exposed = WaitFor([&] { return tip.windowHandle() && tip.windowHandle()->isExposed(); });
        parent = tip.windowHandle() ? tip.windowHandle()->transientParent() : nullptr;
        tip.EndDialog(kit::IDOK);
    });
    EXPECT_EQ(tip.DoModal(&dlg()), kit::IDOK);
    EXPECT_TRUE(exposed);
    EXPECT_EQ(parent, dlg().windowHandle());

    auto* combo = dynamic_cast<kit::SComboBox*>(Control("com_case"));
    ASSERT_NE(combo, nullptr);
    combo->DropDown();
    QWidget* list = combo->DropList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->windowHandle()->transientParent(), dlg().windowHandle());
    EXPECT_TRUE(WaitFor([&] { return list->windowHandle()->isExposed(); }));
    combo->CloseUp();
}

// A second start with a file, as a launcher starts it (with an activation token): the window
// takes the file and stays on screen. It is never minimised on the way, which a Wayland client
// could not undo.
TEST_F(WaylandWindowTest, ASecondStartsFileIsAddedAndTheWindowStaysOnScreen) {
    ASSERT_TRUE(WaitFor([this] {
        return dlg().isVisible() && dlg().windowHandle() && dlg().windowHandle()->isExposed();
    }));
    CSingleInstance instance;
    ASSERT_TRUE(instance.Acquire());
    ASSERT_TRUE(instance.Listen(std::function<void(const SecondStart&)>(&OpenForwardedPaths)));
    std::vector<Qt::WindowState> states;
    QObject::connect(dlg().windowHandle(), &QWindow::windowStateChanged, &dlg(),
                     [&states](Qt::WindowState state) { states.push_back(state); });

    const QString file = files.makeFile(QStringLiteral("forwarded.txt"));
    QProcess second;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QStringLiteral("launcher-token-1"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.start(QCoreApplication::applicationDirPath() + QStringLiteral("/quillmark"), {file});
    ASSERT_TRUE(second.waitForStarted());
    // The second start waits for the answer, which this loop gives.
    ASSERT_TRUE(WaitFor([&] { return second.state() == QProcess::NotRunning; }, 60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);

    ASSERT_TRUE(WaitFor([] { return OldNames().contains(QStringLiteral("forwarded.txt")); }));
    Pump();
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_TRUE(dlg().windowHandle()->isExposed());
    EXPECT_FALSE(dlg().windowHandle()->windowStates().testFlag(Qt::WindowMinimized));
    EXPECT_TRUE(std::none_of(states.begin(), states.end(), [](Qt::WindowState s) {
        return s == Qt::WindowMinimized;
    })) << "the window was minimised on the way";
    EXPECT_TRUE(qgetenv("XDG_ACTIVATION_TOKEN").isEmpty()) << "the token is not inherited";
    instance.StopListening();
}

}  // namespace
}  // namespace qm::test

int main(int argc, char* argv[]) {
    const QString weston = QStandardPaths::findExecutable(QStringLiteral("weston"));
    if (weston.isEmpty()) {
        std::printf("weston is not installed: the Wayland check is skipped\n");
        return 0;
    }
    // A compositor of our own, with its socket in a private runtime folder.
    QTemporaryDir runtime;
    QFile::setPermissions(runtime.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString socket = QStringLiteral("qm-test-wayland");
    QProcess compositor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    compositor.setProcessEnvironment(env);
    compositor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    compositor.start(weston, {QStringLiteral("--backend=headless-backend.so"),
                              QStringLiteral("--socket=") + socket, QStringLiteral("--idle-time=0"),
                              QStringLiteral("--width=1280"), QStringLiteral("--height=800")});
    if (!compositor.waitForStarted()) {
        std::fprintf(stderr, "weston did not start\n");
        return 1;
    }
    // The socket exists once weston listens; it also ends if weston gives up.
    const QString socketPath = QDir(runtime.path()).filePath(socket);
    for (int i = 0; i < 600 && !QFile::exists(socketPath); ++i) {
        if (compositor.waitForFinished(50)) {
            break;
        }
    }
    if (compositor.state() != QProcess::Running || !QFile::exists(socketPath)) {
        std::fprintf(stderr, "weston did not listen on %s\n", qUtf8Printable(socketPath));
        return 1;
    }
    // The fixture gives the program a runtime folder of its own; an absolute socket path
    // reaches the compositor from there.
    qputenv("WAYLAND_DISPLAY", socketPath.toUtf8());
    qunsetenv("DISPLAY");
    int result = 1;
    {
        qm::test::UiProcess process(argc, argv, "wayland");
        if (process.ok()) {
            testing::InitGoogleTest(&argc, argv);
            result = RUN_ALL_TESTS();
        }
    }
    compositor.terminate();
    compositor.waitForFinished(5000);
    return result;
}
