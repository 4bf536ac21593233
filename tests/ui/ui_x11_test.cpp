// The main window under a real X server (run by the test suite through xvfb-run, with a
// window manager when one is installed, and no compositing manager): its size, maximising and
// restoring, the busy notice in place of the file chooser during a run, the opaque frame, the
// screen it opens on, its minimum size and its keyboard.
#include <xcb/xcb.h>

#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest/QTest>
#include <set>

#include "engine/run_gate.h"
#include "kit/controls/tabctrl.h"
#include "kit/host/compositor.h"
#include "kit/list/listview.h"
#include "services/settings/settings.h"
#include "tests/ui/ui_fixture.h"
#include "ui/history_dlg.h"
#include "ui/tip_dlg.h"

namespace qm::test {
namespace {

using RealWindowTest = MainWindowTest;

const QSize kLayoutSize(1020, 672);

bool Settled(QWidget& w) {
    return w.isVisible() && w.windowHandle() && w.windowHandle()->isExposed();
}

TEST_F(RealWindowTest, OpensAtItsLayoutSizeAndMaximisesAndRestores) {
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    EXPECT_EQ(dlg().LayoutGeometry().size(), kLayoutSize);
    const QSize normal = dlg().size();
    Click("btn_max");
    ASSERT_TRUE(WaitFor([this] { return dlg().isMaximized() && IsShown("btn_restore"); }));
    ASSERT_TRUE(WaitFor([this] { return dlg().width() > 1020; }));
    Click("btn_restore");
    ASSERT_TRUE(WaitFor([this] { return !dlg().isMaximized() && IsShown("btn_max"); }));
    ASSERT_TRUE(WaitFor([&] { return dlg().size() == normal; }));
}

TEST_F(RealWindowTest, AddingFilesDuringARunShowsTheBusyNotice) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt")),
                                 files.makeFile(QStringLiteral("b.txt"))});
    ASSERT_EQ(answerer.fileDialogsSeen(), 1);
    // The run is held at the gate, so it cannot end (and close the notice) before the add.
    ArmRunGate();
    Click("btn_rename");
    ASSERT_TRUE(dlg().busy());
    Click("btn_addFile");
    OpenRunGate();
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

// --- The frame without a compositor ------------------------------------------------------

// The darkest pixel of the screen along the inside of a rectangle, `depth` pixels deep.
int DarkestAlongEdges(const QRect& r, int depth) {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    int darkest = 255;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const bool edge = x < r.left() + depth || x > r.right() - depth ||
                              y < r.top() + depth || y > r.bottom() - depth;
            if (edge && shot.rect().contains(x, y)) {
                darkest = std::min(darkest, qGray(shot.pixel(x, y)));
            }
        }
    }
    return darkest;
}

TEST_F(RealWindowTest, WithoutACompositorTheFrameIsOpaqueNeverBlack) {
    ASSERT_FALSE(kit::SCompositor::Instance().IsActive()) << "this X server runs a compositor";
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    // The shadow is cut off but one pixel of it, which is the border.
    EXPECT_EQ(dlg().FrameInset(), 9);
    EXPECT_EQ(dlg().size(), kLayoutSize - QSize(18, 18));
    // Painted as the window shows: the border's grey and the white body, no black shadow.
    EXPECT_TRUE(WaitFor([this] { return DarkestAlongEdges(dlg().geometry(), 3) > 120; }))
        << "darkest frame pixel: " << DarkestAlongEdges(dlg().geometry(), 3);

    Click("btn_max");
    ASSERT_TRUE(WaitFor([this] { return dlg().isMaximized() && dlg().FrameInset() == 10; }));
    EXPECT_TRUE(WaitFor([this] { return DarkestAlongEdges(dlg().geometry(), 3) > 120; }))
        << "darkest maximised frame pixel: " << DarkestAlongEdges(dlg().geometry(), 3);
}

TEST_F(RealWindowTest, DialogsHaveTheOpaqueFrameToo) {
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    TipDlg tip(QStringLiteral("文件重命名完成"), QString(), QString(), QString(),
               QStringLiteral("确定"), QString(), QStringLiteral("提示"));
    tip.singleButton = true;
    QTemporaryDir journals;
    const JournalStore store(journals.path().toStdString());
    HistoryDlg history(store, [] {});
    const std::pair<const char*, kit::SHostDialog*> dialogs[] = {{"tip", &tip},
                                                                 {"history", &history}};
    for (const auto& [name, dialog] : dialogs) {
        int darkest = -1;
        QTimer::singleShot(0, [&, dialog = dialog] {
            WaitFor(
                [&] { return Settled(*dialog) && DarkestAlongEdges(dialog->geometry(), 2) > 120; });
            darkest = DarkestAlongEdges(dialog->geometry(), 2);
            dialog->EndDialog(kit::IDOK);
        });
        dialog->DoModal(&dlg());
        EXPECT_EQ(dialog->FrameInset(), 1) << name;
        EXPECT_GT(darkest, 120) << name;
    }
}

// Owns the compositing manager's selection, as a compositor does while it runs.
class FakeCompositor {
public:
    FakeCompositor() {
        int screen = 0;
        m_c = xcb_connect(nullptr, &screen);
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_c));
        for (int i = 0; i < screen; ++i) {
            xcb_screen_next(&it);
        }
        m_window = xcb_generate_id(m_c);
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, it.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
        xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
            m_c, xcb_intern_atom(m_c, 0, static_cast<uint16_t>(name.size()), name.constData()),
            nullptr);
        xcb_set_selection_owner(m_c, m_window, atom->atom, XCB_CURRENT_TIME);
        free(atom);
        xcb_flush(m_c);
    }
    ~FakeCompositor() { xcb_disconnect(m_c); }

private:
    xcb_connection_t* m_c;
    xcb_window_t m_window;
};

TEST_F(RealWindowTest, ACompositorStartingOrStoppingSwitchesTheFrame) {
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    const QRect body = dlg().geometry();
    {
        FakeCompositor compositor;
        ASSERT_TRUE(WaitFor([] { return kit::SCompositor::Instance().IsActive(); }));
        // The shadow comes back around the body, which stays where it was.
        ASSERT_TRUE(WaitFor([&] { return dlg().size() == kLayoutSize; }));
        EXPECT_EQ(dlg().FrameInset(), 0);
        EXPECT_TRUE(WaitFor([&] { return dlg().geometry() == body.adjusted(-9, -9, 9, 9); }))
            << "body moved";
    }
    ASSERT_TRUE(WaitFor([] { return !kit::SCompositor::Instance().IsActive(); }));
    EXPECT_TRUE(WaitFor([&] { return dlg().geometry() == body; }));
    EXPECT_EQ(dlg().FrameInset(), 9);
}

// --- The screen ----------------------------------------------------------------------------

TEST_F(RealWindowTest, RemembersItsPlaceAndReopensInsideTheScreen) {
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    const QRect area = dlg().screen()->availableGeometry();
    const QRect wanted(area.x() + 40, area.y() + 30, 900, 600);
    dlg().SetLayoutGeometry(wanted);
    ASSERT_TRUE(WaitFor([&] { return dlg().LayoutGeometry() == wanted; }));
    ReleaseMainDlg();
    EXPECT_EQ(ReadSetting(L"frameWidth"), L"900");
    GetMainDlg();
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    EXPECT_TRUE(WaitFor([&] { return dlg().LayoutGeometry() == wanted; }));

    // A place above the screen's top (another screen's, a changed panel) comes back inside.
    ReleaseMainDlg();
    WriteSetting(L"frameTop", std::to_wstring(area.y() - 36));
    GetMainDlg();
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    EXPECT_TRUE(area.contains(dlg().frameGeometry().topLeft())) << "caption out of reach";
}

// Run on a screen of 1024 x 600 (its own Xvfb); skipped on a larger one.
TEST_F(RealWindowTest, SmallScreenFitsTheWindow) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    if (area.width() > 1024 || area.height() > 600) {
        GTEST_SKIP() << "the screen is larger than 1024 x 600";
    }
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    EXPECT_TRUE(WaitFor([&] { return area.contains(dlg().frameGeometry()); }))
        << "window " << dlg().frameGeometry().width() << "x" << dlg().frameGeometry().height()
        << "+" << dlg().frameGeometry().x() << "+" << dlg().frameGeometry().y();
}

// --- The minimum size ------------------------------------------------------------------

QString Describe(const kit::SWindow* w) {
    const QRect r(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
        .arg(QString::fromLatin1(w->GetObjectClass()),
             w->GetName().isEmpty() ? w->GetWindowText() : w->GetName())
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height());
}

// Every shown control lies inside its parent, and no two shown siblings overlap (a label laid
// over its image button is its child, not its sibling).
void CollectOverlaps(const kit::SWindow* parent, QStringList& faults) {
    std::vector<const kit::SWindow*> shown;
    for (const kit::SWindow* child : parent->ChildWindows()) {
        if (child->isVisible() && !child->size().isEmpty()) {
            shown.push_back(child);
        }
    }
    // A negative padding lets children reach past the edge on purpose (the rows' borders).
    const kit::layout::Margins& pad = parent->GetPadding();
    const QRect inside = parent->rect().adjusted(std::min(0, pad.l), std::min(0, pad.t),
                                                 -std::min(0, pad.r), -std::min(0, pad.b));
    for (size_t i = 0; i < shown.size(); ++i) {
        // A list's rows scroll through it: the last one in view may be cut.
        if (!parent->IsLookupBoundary() && !inside.contains(shown[i]->geometry())) {
            faults << Describe(shown[i]) + QStringLiteral(" sticks out of ") + Describe(parent);
        }
        for (size_t j = i + 1; j < shown.size(); ++j) {
            if (shown[i]->geometry().intersects(shown[j]->geometry())) {
                faults << Describe(shown[i]) + QStringLiteral(" overlaps ") + Describe(shown[j]);
            }
        }
        CollectOverlaps(shown[i], faults);
    }
}

TEST_F(RealWindowTest, AtItsMinimumSizeNoControlOverlapsAnother) {
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    const QSize minimum = dlg().minimumSize();
    ASSERT_FALSE(minimum.isEmpty());
    dlg().resize(QSize(200, 150));  // asks for less; gets the minimum
    ASSERT_TRUE(WaitFor([&] { return dlg().size() == minimum; }));
    // The panel keeps its width; the list gives way.
    EXPECT_EQ(Control("mode_1")->parentWidget()->parentWidget()->width(), 300);

    auto check = [&](const char* state) {
        Pump();
        QStringList faults;
        CollectOverlaps(dlg().RootWindow(), faults);
        EXPECT_TRUE(faults.isEmpty()) << state << ":\n" << faults.join('\n').toStdString();
    };
    check("start page");
    dlg().AddFilePaths({files.makeFile(QStringLiteral("a-rather-long-file-name-to-elide.txt")),
                        files.makeFile(QStringLiteral("b.txt"))});
    ASSERT_TRUE(WaitFor([] { return CurrentPage() == 1; }));
    check("list page");
    Click("btn_replace");
    check("replace");
    Click("btn_insert");
    check("insert");
    Click("mode_2");
    check("extension");
}

// --- The keyboard ------------------------------------------------------------------------

// The name of the control that has the focus (an edit's inner field counts as the edit).
QString FocusedName() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget()) {
        if (auto* control = dynamic_cast<kit::SWindow*>(w)) {
            return control->GetName();
        }
    }
    return {};
}

TEST_F(RealWindowTest, TabFollowsTheLayout) {
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    dlg().activateWindow();
    ASSERT_TRUE(WaitFor([this] { return dlg().isActiveWindow(); }));
    // Activating the window may already have put the focus on its first stop.
    QStringList order;
    if (!FocusedName().isEmpty()) {
        order << FocusedName();
    }
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(dlg().windowHandle(), Qt::Key_Tab);
        const QString name = FocusedName();
        if (!order.isEmpty() && name == order.front()) {
            break;  // round again
        }
        order << name;
    }
    const QStringList toolbar{"btn_addFile", "btn_addFolder", "btn_empty", "check_changedOnly",
                              "btn_rename"};
    const QStringList bottom{"btn_web", "btn_qq", "btn_wechat", "btn_update"};
    ASSERT_GE(order.size(), 10) << order.join(' ').toStdString();
    EXPECT_EQ(order.mid(0, toolbar.size()), toolbar) << order.join(' ').toStdString();
    EXPECT_EQ(order[toolbar.size()], QStringLiteral("btn_addFile1")) << "the start page's add tile";
    EXPECT_EQ(order.mid(order.size() - 4), bottom) << order.join(' ').toStdString();
    // The rule panel between them, top to bottom and left to right.
    QPoint last(-1, -1);
    for (int i = toolbar.size() + 1; i < order.size() - 4; ++i) {
        kit::SWindow* c = Control(order[i].toLatin1().constData());
        ASSERT_NE(c, nullptr) << order[i].toStdString();
        const QPoint at = c->mapTo(&dlg(), QPoint(0, 0));
        EXPECT_TRUE(at.y() > last.y() + 5 ||
                    (std::abs(at.y() - last.y()) <= 5 && at.x() > last.x()))
            << order[i].toStdString() << " comes out of order";
        last = at;
    }
    EXPECT_TRUE(order.contains(QStringLiteral("mode_1")));
    EXPECT_TRUE(order.contains(QStringLiteral("com_case")));
}

TEST_F(RealWindowTest, DeleteRemovesTheCurrentRowAndShortcutsAct) {
    dlg().AddFilePaths({files.makeFile(QStringLiteral("a.txt")),
                        files.makeFile(QStringLiteral("b.txt")),
                        files.makeFile(QStringLiteral("c.txt"))});
    ASSERT_TRUE(WaitFor([] { return CurrentPage() == 1; }));
    dlg().activateWindow();
    ASSERT_TRUE(WaitFor([this] { return dlg().isActiveWindow(); }));
    auto* list = dynamic_cast<kit::SListView*>(Control("lv_test1"));
    list->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(WaitFor([&] { return list->hasFocus(); }));
    EXPECT_EQ(list->GetSel(), 0) << "coming in by Tab makes the first row current";
    QTest::keyClick(dlg().windowHandle(), Qt::Key_Down);
    ASSERT_EQ(list->GetSel(), 1);
    QTest::keyClick(dlg().windowHandle(), Qt::Key_Delete);
    std::vector<RowView> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].oldName, QStringLiteral("a.txt"));
    EXPECT_EQ(rows[1].oldName, QStringLiteral("c.txt"));
    EXPECT_EQ(list->GetSel(), 1) << "the next row becomes current";

    // Ctrl+Delete clears the list, as "清除列表" does, after the same question.
    DialogAnswerer answerer;
    answerer.chooser = [](const SeenTip&) { return QStringLiteral("btn_dir_ok"); };
    QTest::keyClick(dlg().windowHandle(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(WaitFor([] { return CurrentPage() == 0; }));
    ASSERT_EQ(answerer.tips().size(), 1u);
    EXPECT_EQ(answerer.tips()[0].lines[0], QStringLiteral("是否从列表中移除所有文件?"));
}

TEST_F(RealWindowTest, EnterAndEscInTheMessageDialog) {
    ASSERT_TRUE(WaitFor([this] { return Settled(dlg()); }));
    struct Case {
        const char* what;
        bool single;
        Qt::Key key;
        int result;
    };
    const Case cases[] = {
        {"summary, Enter", true, Qt::Key_Return, kit::IDOK},
        {"summary, Space", true, Qt::Key_Space, kit::IDOK},
        {"summary, Esc", true, Qt::Key_Escape, kit::IDCLOSE},
        {"question, Enter", false, Qt::Key_Return, kit::IDOK},
        {"question, Esc", false, Qt::Key_Escape, kit::IDCANCEL},
    };
    for (const Case& c : cases) {
        TipDlg tip(QStringLiteral("正在执行转换操作中！"), QString(), QString(), QString(),
                   QStringLiteral("确定"), QStringLiteral("取消"), QStringLiteral("提示"));
        tip.singleButton = c.single;
        QTimer::singleShot(0, [&] {
            if (!WaitFor([&] { return Settled(tip) && tip.isActiveWindow(); })) {
                ADD_FAILURE() << c.what << ": the dialog never became active";
            }
            QTest::keyClick(tip.windowHandle(), c.key);
        });
        // Only a failing key leaves the dialog open this long; then it is ended as failed.
        QTimer::singleShot(10000, &tip, [&] { tip.EndDialog(-2); });
        EXPECT_EQ(tip.DoModal(&dlg()), c.result) << c.what;
    }
}

// Waits until a window manager has taken the screen: it then names itself on the root window
// (_NET_SUPPORTING_WM_CHECK). Started is not yet managing, and maximising needs the manager.
bool WaitForWindowManager(int timeoutMs) {
    int screen = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen; ++i) {
        xcb_screen_next(&it);
    }
    const QByteArray name = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr);
    const xcb_atom_t check = atom != nullptr ? atom->atom : xcb_atom_t{XCB_ATOM_NONE};
    free(atom);
    const bool managed = WaitFor(
        [&] {
            xcb_get_property_reply_t* reply = xcb_get_property_reply(
                c, xcb_get_property(c, 0, it.data->root, check, XCB_ATOM_WINDOW, 0, 1), nullptr);
            const bool named = reply != nullptr && xcb_get_property_value_length(reply) == 4;
            free(reply);
            return named;
        },
        timeoutMs);
    xcb_disconnect(c);
    return managed;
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
            if (!openbox.isEmpty() && !qm::test::WaitForWindowManager(10000)) {
                std::printf("the window manager was started but did not take the screen\n");
            } else {
                testing::InitGoogleTest(&argc, argv);
                result = RUN_ALL_TESTS();
            }
        }
    }
    if (manager.state() != QProcess::NotRunning) {
        manager.terminate();
        manager.waitForFinished(2000);
    }
    return result;
}
