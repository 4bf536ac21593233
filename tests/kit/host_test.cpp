// Window messages across threads, size reports, closing, and modal dialogs.
#include <gtest/gtest.h>

#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

#include "kit/core/application.h"
#include "kit/host/host_dialog.h"
#include "tests/kit/recording_host.h"

namespace kit {
namespace {

using test::RecordingHost;

constexpr UINT kReport = WM_RENAME_SLICE_DONE;

// A host that answers WM_RENAME_SLICE_DONE with wParam + lParam and notes the thread.
class Counter : public RecordingHost {
public:
    using RecordingHost::RecordingHost;
    std::atomic<int> handled{0};
    QThread* handlerThread = nullptr;
    std::function<void()> onReport;

protected:
    bool HandleMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result) override {
        if (msg == kReport) {
            handlerThread = QThread::currentThread();
            ++handled;
            result = static_cast<LRESULT>(w) + l;
            if (onReport) {
                onReport();
            }
            return true;
        }
        return RecordingHost::HandleMessage(msg, w, l, result);
    }
};

TEST(Messages, SendFromAWorkerWaitsForTheWindowThread) {
    Counter host(QStringLiteral("LAYOUT:XML_TIP"));
    ASSERT_TRUE(host.Open());
    std::atomic<bool> returned{false};
    // What the worker had done when this thread took its report: the report is the gate.
    bool returnedAtReport = true;
    int handledBeforeReport = -1;
    host.onReport = [&] {
        returnedAtReport = returned;
        handledBeforeReport = host.handled - 1;
    };
    LRESULT result = 0;
    std::thread worker([&] {
        result = host.SendMessage(kReport, 40, 2);
        returned = true;
    });
    EXPECT_TRUE(test::WaitUntil([&] { return returned.load(); }, 5000));
    worker.join();
    // The worker waited until this thread ran its events and handled the report.
    EXPECT_FALSE(returnedAtReport);
    EXPECT_EQ(handledBeforeReport, 0);
    EXPECT_EQ(result, 42);
    EXPECT_EQ(host.handlerThread, QThread::currentThread());
}

TEST(Messages, SendIsDeliveredWhileAModalDialogRuns) {
    Counter host(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(host.Open());
    SHostDialog dialog(QStringLiteral("LAYOUT:XML_TIP"));
    std::atomic<int> sent{0};
    std::thread worker;
    // Once the dialog runs, a worker sends three reports; the last one closes the dialog, as
    // the final report of a run opens (here: ends) the summary.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(dialog.IsRunning());
        worker = std::thread([&] {
            for (int i = 0; i < 3; ++i) {
                host.SendMessage(kReport, i, 0);
                ++sent;
            }
        });
    });
    host.onReport = [&] {
        if (host.handled == 3) {
            EXPECT_TRUE(dialog.IsRunning());
            dialog.EndDialog(IDOK);
        }
    };
    EXPECT_EQ(dialog.DoModal(&host), IDOK);
    worker.join();
    EXPECT_EQ(sent, 3);
    EXPECT_EQ(host.handled, 3);
}

TEST(Messages, PostIsQueued) {
    RecordingHost host(QStringLiteral("LAYOUT:XML_TIP"));
    ASSERT_TRUE(host.Open());
    host.messages.clear();
    EXPECT_TRUE(host.PostMessage(WM_FIT_LIST_HEADER, 0, 0));
    std::thread([&] { host.PostMessage(WM_USER + 9, 7, 8); }).join();
    EXPECT_TRUE(host.messages.empty());
    test::Pump();
    ASSERT_EQ(host.messages.size(), 2u);
    EXPECT_EQ(host.messages[0].msg, WM_FIT_LIST_HEADER);
    EXPECT_EQ(host.messages[1].msg, WM_USER + 9);
    EXPECT_EQ(host.messages[1].wParam, 7u);
    EXPECT_EQ(host.messages[1].lParam, 8);
}

// The size types reported, a repeated type counted once: a restore may report the state
// before the window system has given back the old size, and then the size.
std::vector<WPARAM> SizeTypes(const RecordingHost& host) {
    std::vector<WPARAM> types;
    for (const auto& m : host.messages) {
        if (m.msg == WM_SIZE && (types.empty() || types.back() != m.wParam)) {
            types.push_back(m.wParam);
        }
    }
    return types;
}

TEST(Messages, MaximiseRestoreAndMinimiseReportSizeTypes) {
    RecordingHost host(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(host.Open());
    ASSERT_EQ(SizeTypes(host), std::vector<WPARAM>{SIZE_RESTORED});
    const auto& last = host.messages.back();
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(last.lParam)), 1020u);
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(last.lParam)), 672u);

    host.SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    EXPECT_TRUE(test::WaitUntil([&] { return SizeTypes(host).size() == 2; }, 2000));
    EXPECT_TRUE(host.isMaximized());
    host.SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_TRUE(test::WaitUntil([&] { return host.size() == QSize(1020, 672); }, 2000));
    EXPECT_TRUE(test::WaitUntil([&] { return SizeTypes(host).size() == 3; }, 2000));
    host.SendMessage(WM_SYSCOMMAND, SC_MINIMIZE);
    EXPECT_TRUE(test::WaitUntil([&] { return SizeTypes(host).size() == 4; }, 2000));
    test::Pump();
    EXPECT_EQ(SizeTypes(host),
              (std::vector<WPARAM>{SIZE_RESTORED, SIZE_MAXIMIZED, SIZE_RESTORED, SIZE_MINIMIZED}));
    EXPECT_TRUE(host.isMinimized());
    // A plain resize reports the new size.
    host.ShowWindow(SW_SHOWNORMAL);
    host.resize(1100, 700);
    EXPECT_TRUE(test::WaitUntil(
        [&] {
            const auto& m = host.messages.back();
            return m.msg == WM_SIZE && LOWORD(static_cast<std::uintptr_t>(m.lParam)) == 1100;
        },
        2000));
}

TEST(Messages, CloseGoesThroughWmClose) {
    // By default WM_CLOSE destroys the window, which ends the message loop.
    RecordingHost plain(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(plain.Open());
    bool destroyed = false;
    QObject::connect(&plain, &SHostWnd::windowDestroyed, [&] { destroyed = true; });
    plain.PostMessage(WM_CLOSE);
    EXPECT_EQ(SApp()->Run(plain), 0);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(plain.IsDestroyed());
    EXPECT_FALSE(plain.isVisible());

    // A window that handles WM_CLOSE itself stays, also when the window system asks.
    RecordingHost keeper(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(keeper.Open());
    keeper.swallow = {WM_CLOSE};
    keeper.close();
    keeper.SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    EXPECT_FALSE(keeper.IsDestroyed());
    EXPECT_TRUE(keeper.isVisible());
    int closes = 0;
    for (const auto& m : keeper.messages) {
        closes += m.msg == WM_CLOSE ? 1 : 0;
    }
    EXPECT_EQ(closes, 2);
}

// Presses a control of the dialog once its loop runs.
void ClickLater(SHostDialog& dialog, const char* name) {
    QTimer::singleShot(0, [&dialog, name] {
        SWindow* w = dialog.FindChildByName(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    });
}

TEST(Dialogs, StandardIdsEndTheDialogWithTheirId) {
    struct Case {
        const char* control;
        const char* row;
        int result;
    };
    const Case cases[] = {{"btn_dir_ok", "other_window", IDOK},
                          {"btn_dir_cancel", "other_window", IDCANCEL},
                          {"btn_close", nullptr, IDCLOSE}};
    for (const Case& c : cases) {
        SHostDialog dialog(QStringLiteral("LAYOUT:XML_TIP"));
        QTimer::singleShot(0, [&] {
            if (c.row) {
                dialog.FindChildByName(QString::fromLatin1(c.row))->SetVisible(true);
            }
        });
        ClickLater(dialog, c.control);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.control;
        EXPECT_FALSE(dialog.isVisible());
    }
}

// A dialog that handles its own commands by name, as the message dialog does.
class NamedDialog : public SHostDialog {
public:
    NamedDialog() : SHostDialog(QStringLiteral("LAYOUT:XML_TIP")) {}
    bool initialised = false;

protected:
    bool HandleMessage(UINT msg, WPARAM w, LPARAM l, LRESULT& result) override {
        if (msg == WM_INITDIALOG) {
            initialised = true;
            FindChildByName(QStringLiteral("rename_window"))
                ->SetAttribute(QStringLiteral("show"), QStringLiteral("1"));
            return true;
        }
        return SHostDialog::HandleMessage(msg, w, l, result);
    }
    bool OnEvent(SEvent& event) override {
        if (event.id == EventCmd && event.nameFrom == QLatin1String("btn_dir_renameok")) {
            EndDialog(IDOK);
            return true;
        }
        return SHostDialog::OnEvent(event);
    }
};

TEST(Dialogs, InitDialogComesBeforeShowingAndTheOwnerIsBlocked) {
    RecordingHost owner(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(owner.Open());
    owner.activateWindow();
    NamedDialog dialog;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(dialog.initialised);
        EXPECT_EQ(QApplication::activeModalWidget(), &dialog);
        // A click on the owner does not reach it while the dialog runs.
        SWindow* rename = owner.FindChildByName(QStringLiteral("btn_rename"));
        QTest::mouseClick(rename->window()->windowHandle(), Qt::LeftButton, {},
                          rename->mapTo(rename->window(), rename->rect().center()));
        QTest::mouseClick(dialog.FindChildByName(QStringLiteral("btn_dir_renameok")),
                          Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(&owner), IDOK);
    EXPECT_TRUE(owner.events.empty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // Afterwards the owner takes input again.
    SWindow* rename = owner.FindChildByName(QStringLiteral("btn_rename"));
    QTest::mouseClick(rename->window()->windowHandle(), Qt::LeftButton, {},
                      rename->mapTo(rename->window(), rename->rect().center()));
    EXPECT_EQ(owner.CountEvents(EventCmd, QStringLiteral("btn_rename")), 1);
}

TEST(Dialogs, BrokenLayoutDoesNotRun) {
    SHostDialog dialog(QStringLiteral("LAYOUT:no_such_dialog"));
    EXPECT_EQ(dialog.DoModal(), -1);
}

}  // namespace
}  // namespace kit

namespace kit {
namespace {

// Without a window manager the window moves and resizes itself by the pointer's travel.
TEST(Frame, CaptionMovesTheWindowAndTheBorderResizesIt) {
    test::ShownHost host(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(host.Open());
    host.move(100, 100);
    test::Pump();
    QWidget* caption = host.FindChildByName(QStringLiteral("btn_close"))->parentWidget();
    QTest::mousePress(caption, Qt::LeftButton, {}, QPoint(400, 30));
    QTest::mouseMove(caption, QPoint(450, 60));
    QTest::mouseRelease(caption, Qt::LeftButton, {}, QPoint(450, 60));
    test::Pump();
    EXPECT_EQ(host.pos(), QPoint(150, 130));

    // The left shadow border is the resize margin.
    QWidget* root = host.RootWindow();
    QTest::mousePress(root, Qt::LeftButton, {}, QPoint(3, 300));
    QTest::mouseMove(root, QPoint(-47, 300));
    QTest::mouseRelease(root, Qt::LeftButton, {}, QPoint(-47, 300));
    test::Pump();
    EXPECT_EQ(host.geometry(), QRect(100, 130, 1070, 672));

    // A double click on the caption maximises; another restores.
    QTest::mouseDClick(caption, Qt::LeftButton, {}, QPoint(400, 30));
    EXPECT_TRUE(test::WaitUntil([&] { return host.isMaximized(); }, 2000));
    QTest::mouseDClick(caption, Qt::LeftButton, {}, QPoint(400, 30));
    EXPECT_TRUE(test::WaitUntil([&] { return !host.isMaximized(); }, 2000));
}

}  // namespace
}  // namespace kit
