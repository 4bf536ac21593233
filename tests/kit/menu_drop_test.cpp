// The popup menu and the per-control drop targets.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include "kit/controls/tabctrl.h"
#include "kit/host/drop_target.h"
#include "kit/host/menu.h"
#include "tests/kit/recording_host.h"

namespace kit {
namespace {

using test::RecordingHost;

// Two items are appended after loading: ID 1 and then ID 4, each 30 px tall. Tests click by offset
// into that order.
class Menu : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_main.Open());
        ASSERT_TRUE(m_menu.LoadMenu(QStringLiteral("SMENU:menu")));
        m_menu.AppendMenu(1, QStringLiteral("软件教程"));
        m_menu.AppendMenu(4, QStringLiteral("检查更新"));
        // Messages recorded while opening the window and loading the menu are dropped, so Commands
        // sees only what the menu itself posts.
        m_main.messages.clear();
    }
    // Returns the wParam of each recorded WM_COMMAND, in arrival order.
    std::vector<WPARAM> Commands() const {
        std::vector<WPARAM> ids;
        for (const auto& m : m_main.messages) {
            if (m.msg == WM_COMMAND) {
                ids.push_back(m.wParam);
            }
        }
        return ids;
    }

    RecordingHost m_main{QStringLiteral("LAYOUT:XML_MAINWND")};
    SMenu m_menu;
};

TEST_F(Menu, ChosenItemArrivesAsCommand) {
    const QPoint at = m_main.mapToGlobal(QPoint(850, 50));
    QRect shownAt;
    // TrackPopupMenu blocks until an item is chosen or the menu is dismissed. The popup is
    // therefore driven from a zero timer, which fires inside that wait once the popup exists.
    QTimer::singleShot(0, [&] {
        QWidget* popup = m_menu.PopupWidget();
        ASSERT_NE(popup, nullptr);
        shownAt = popup->geometry();
        // y = 1 + 30 + 15 skips the 1 px top border and the first 30 px item, landing in the
        // middle of the second item, ID 4.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(40, 1 + 30 + 15));
    });
    EXPECT_EQ(m_menu.TrackPopupMenu(at, &m_main), 4);
    EXPECT_EQ(shownAt.topLeft(), at);
    // Two 30 px items plus a 1 px border at the top and bottom make 62 px.
    EXPECT_EQ(shownAt.height(), 2 * 30 + 2);
    EXPECT_LE(shownAt.width(), 95);
    EXPECT_EQ(m_menu.PopupWidget(), nullptr);
    // The command is posted rather than sent, so it appears only after test::Pump delivers it. Its
    // wParam carries the item ID in the low word and 0 in the high word.
    EXPECT_TRUE(Commands().empty());  // posted, not sent
    test::Pump();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{MAKEWPARAM(4, 0)});
    EXPECT_EQ(HIWORD(Commands()[0]), 0u);
}

TEST_F(Menu, DismissedMenuSendsNothing) {
    // Escape dismisses the menu, so the call returns 0 and posts nothing. In the second popup,
    // Down followed by Return chooses the first item, ID 1, which is the only command recorded.
    QTimer::singleShot(0, [&] { QTest::keyClick(m_menu.PopupWidget(), Qt::Key_Escape); });
    EXPECT_EQ(m_menu.TrackPopupMenu(m_main.mapToGlobal(QPoint(100, 100)), &m_main), 0);
    QTimer::singleShot(0, [&] {
        QTest::keyClick(m_menu.PopupWidget(), Qt::Key_Down);
        QTest::keyClick(m_menu.PopupWidget(), Qt::Key_Return);
    });
    EXPECT_EQ(m_menu.TrackPopupMenu(m_main.mapToGlobal(QPoint(100, 100)), &m_main), 1);
    test::Pump();
    EXPECT_EQ(Commands(), std::vector<WPARAM>{1});
}

TEST_F(Menu, GreyedItemCannotBeChosen) {
    ASSERT_TRUE(m_menu.EnableMenuItem(1, false));
    // EnableMenuItem reports false for an ID the menu does not hold.
    EXPECT_FALSE(m_menu.EnableMenuItem(99, false));
    bool stillOpen = false;
    QTimer::singleShot(0, [&] {
        QWidget* popup = m_menu.PopupWidget();
        // y = 1 + 15 hits the greyed first item. The popup must stay open after the click, and
        // Escape is what finally closes it with 0.
        QTest::mouseClick(popup, Qt::LeftButton, {}, QPoint(40, 1 + 15));
        stillOpen = m_menu.PopupWidget() != nullptr;
        QTest::keyClick(popup, Qt::Key_Escape);
    });
    EXPECT_EQ(m_menu.TrackPopupMenu(m_main.mapToGlobal(QPoint(100, 100)), &m_main), 0);
    EXPECT_TRUE(stillOpen);
    test::Pump();
    EXPECT_TRUE(Commands().empty());
}

// A screen reader sees the open menu with its items, their names and their greyed state, and
// can choose one.
TEST_F(Menu, TheOpenMenuIsExposedWithItsItems) {
    ASSERT_TRUE(m_menu.EnableMenuItem(1, false));
    QTimer::singleShot(0, [&] {
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(m_menu.PopupWidget());
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->role(), QAccessible::PopupMenu);
        // Accessible children follow the menu's item order, so child 0 is the greyed item with ID
        // 1.
        ASSERT_EQ(menu->childCount(), 2);
        QAccessibleInterface* greyed = menu->child(0);
        QAccessibleInterface* update = menu->child(1);
        EXPECT_EQ(greyed->role(), QAccessible::MenuItem);
        EXPECT_EQ(greyed->text(QAccessible::Name), QStringLiteral("软件教程"));
        EXPECT_TRUE(greyed->state().disabled);
        EXPECT_EQ(update->text(QAccessible::Name), QStringLiteral("检查更新"));
        EXPECT_FALSE(update->state().disabled);
        EXPECT_EQ(menu->indexOfChild(update), 1);
        EXPECT_EQ(update->parent(), menu);
        // The keyboard's highlight is the focus a screen reader follows.
        QTest::keyClick(m_menu.PopupWidget(), Qt::Key_Down);
        // Down moves the highlight onto the first item even though it is greyed.
        EXPECT_EQ(menu->focusChild(), greyed);
        // A greyed item does nothing; the other is chosen as by a click.
        greyed->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Pressing the greyed item leaves the popup open. Pressing the other item closes it, and
        // TrackPopupMenu returns that item's ID, 4.
        ASSERT_NE(m_menu.PopupWidget(), nullptr);
        update->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    });
    EXPECT_EQ(m_menu.TrackPopupMenu(m_main.mapToGlobal(QPoint(100, 100)), &m_main), 4);
}

// Records what the dispatcher hands it and answers as the program's drop target does: the
// link effect always, and S_FALSE for a drop without files.
class RecordingTarget : public IDropTarget {
public:
    long DragEnter(const QMimeData*, unsigned, const QPoint&, unsigned* effect) override {
        ++enters;
        *effect = DROPEFFECT_LINK;
        return S_OK;
    }
    long DragOver(unsigned, const QPoint& pt, unsigned* effect) override {
        ++overs;
        // The point stored here is in screen coordinates: StartPageAcceptsWithTheLinkEffect
        // compares it with mapToGlobal of the window position.
        lastPoint = pt;
        *effect = DROPEFFECT_LINK;
        return S_OK;
    }
    long DragLeave() override {
        ++leaves;
        return S_OK;
    }
    long Drop(const QMimeData* data, unsigned, const QPoint&, unsigned* effect) override {
        QStringList paths;
        // When the data holds no local files, Drop returns S_FALSE without setting the effect, and
        // the event is reported as not accepted.
        if (!QueryDropFiles(data, &paths)) {
            return S_FALSE;
        }
        dropped << paths;
        *effect = DROPEFFECT_LINK;
        return S_OK;
    }
    int enters = 0;
    int overs = 0;
    int leaves = 0;
    QPoint lastPoint;
    QStringList dropped;
};

class Drop : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_main.Open());
        m_target = std::make_shared<RecordingTarget>();
        SDropTargetDispatcher& dispatcher = m_main.GetDropDispatcher();
        ASSERT_TRUE(dispatcher.RegisterDragDrop(m_main.FindChildByName(QStringLiteral("lv_test1")),
                                                m_target));
        // One shared target serves the list and every ID from 2001 to 2007 that has a window. IDs
        // with no window are skipped rather than failing SetUp.
        for (int id = 2001; id <= 2007; ++id) {
            if (SWindow* w = m_main.FindChildByID(id)) {
                ASSERT_TRUE(dispatcher.RegisterDragDrop(w, m_target));
            }
        }
        m_files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/一.txt")),
                         QUrl::fromLocalFile(QStringLiteral("/tmp/two"))});
    }
    // Sends a drag to the window as the window system does; returns whether it was accepted
    // and the action given.
    std::pair<bool, Qt::DropAction> DragTo(const QPoint& windowPos, const QMimeData* data,
                                           bool drop = false) {
        QWindow* window = m_main.windowHandle();
        // Copy, move and link are all offered, so the returned action shows the one the target
        // picked.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        // Only the first call of a drag sends an enter event. m_dragging remembers this until a
        // drop or Leave resets it, so the next DragTo starts a fresh drag.
        if (!m_dragging) {
            QDragEnterEvent enter(windowPos, offered, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &enter);
            m_dragging = true;
        }
        if (drop) {
            QDropEvent event(windowPos, offered, data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &event);
            m_dragging = false;
            return {event.isAccepted(), event.dropAction()};
        }
        QDragMoveEvent move(windowPos, offered, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        return {move.isAccepted(), move.dropAction()};
    }
    void Leave() {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(m_main.windowHandle(), &leave);
        m_dragging = false;
    }
    QPoint CentreOf(const char* name) const {
        return test::RectOf(m_main, QString::fromLatin1(name)).center();
    }

    RecordingHost m_main{QStringLiteral("LAYOUT:XML_MAINWND")};
    std::shared_ptr<RecordingTarget> m_target;
    QMimeData m_files;
    bool m_dragging = false;
};

TEST_F(Drop, StartPageAcceptsWithTheLinkEffect) {
    // 90 px below the frame's centre is still inside the 320 px tall frame, since half its height
    // is 160.
    const QPoint hint = test::RectInWindow(m_main.FindChildByID(2003)).center() + QPoint(0, 90);
    auto [accepted, action] = DragTo(hint, &m_files);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::LinkAction);
    EXPECT_EQ(m_target->lastPoint, m_main.mapToGlobal(hint));
    EXPECT_TRUE(DragTo(CentreOf("btn_addFile1"), &m_files).first);
    auto [dropped, dropAction] = DragTo(CentreOf("btn_addFile1"), &m_files, true);
    EXPECT_TRUE(dropped);
    EXPECT_EQ(dropAction, Qt::LinkAction);
    EXPECT_EQ(m_target->dropped,
              (QStringList{QStringLiteral("/tmp/一.txt"), QStringLiteral("/tmp/two")}));
}

TEST_F(Drop, ListAcceptsAndEverywhereElseRefuses) {
    m_main.FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->SetCurSel(1);
    EXPECT_TRUE(DragTo(CentreOf("lv_test1"), &m_files).first);
    for (const char* elsewhere :
         {"edit_RItop", "com_case", "btn_rename", "btn_close", "btn_web", "header_lv"}) {
        EXPECT_FALSE(DragTo(CentreOf(elsewhere), &m_files).first) << elsewhere;
    }
    // (3, 3) lies in the 10 px shadow border, outside every registered control. By now the drag
    // has moved off the list, so the target must have seen at least one leave.
    EXPECT_FALSE(DragTo(QPoint(3, 3), &m_files).first);  // the shadow border
    EXPECT_GE(m_target->leaves, 1);
    EXPECT_TRUE(DragTo(CentreOf("lv_test1"), &m_files).first);
    // Leaving without a drop must hand the target no paths.
    Leave();
    EXPECT_TRUE(m_target->dropped.isEmpty());
}

TEST_F(Drop, DataWithoutFilesShowsLinkButDropsNothing) {
    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    const QPoint frame = CentreOf("btn_addFile1");
    // The recording target answers enter and over with link whatever the data holds. The drop is
    // refused only because QueryDropFiles finds no files.
    auto [accepted, action] = DragTo(frame, &text);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(action, Qt::LinkAction);
    EXPECT_FALSE(DragTo(frame, &text, true).first);
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.com/a.txt"))});
    // A remote URL is not a local file, so QueryDropFiles fails for it, even with a null output
    // list.
    EXPECT_FALSE(QueryDropFiles(&remote, nullptr));
    EXPECT_TRUE(m_target->dropped.isEmpty());
}

TEST_F(Drop, RegistrationRules) {
    SDropTargetDispatcher& dispatcher = m_main.GetDropDispatcher();
    RecordingHost other(QStringLiteral("LAYOUT:XML_TIP"));
    ASSERT_TRUE(other.Create());
    // A window belonging to another host cannot be registered with this host's dispatcher.
    EXPECT_FALSE(
        dispatcher.RegisterDragDrop(other.FindChildByName(QStringLiteral("tip_window")), m_target));
    EXPECT_EQ(dispatcher.TargetAt(CentreOf("btn_addFile1")), m_target.get());
    EXPECT_EQ(dispatcher.TargetAt(CentreOf("edit_Fmain")), nullptr);
    for (int id = 2001; id <= 2007; ++id) {
        // Every ID from 2001 to 2007 must revoke successfully. After that, the add tile no longer
        // accepts a drag.
        EXPECT_TRUE(dispatcher.RevokeDragDrop(m_main.FindChildByID(id)));
    }
    EXPECT_FALSE(DragTo(CentreOf("btn_addFile1"), &m_files).first);
}

}  // namespace
}  // namespace kit
