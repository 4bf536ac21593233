// The keyboard and what a screen reader sees: moving through the list, Enter and Esc in a
// dialog, and the accessible roles and names of the controls.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QtTest/QTest>
#include <map>

#include "kit/controls/radio.h"
#include "kit/controls/tabctrl.h"
#include "kit/host/host_dialog.h"
#include "kit/list/adapter.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "tests/kit/recording_host.h"

namespace kit {
namespace {

class RowsAdapter : public SAdapterBase {
public:
    explicit RowsAdapter(int count) : count(count) {}
    int GetCount() override { return count; }
    void BindRowView(int, SItemPanel* row, const SXmlNode& tmpl) override {
        if (row->GetChildrenCount() == 0) {
            row->InitFromXml(tmpl);
        }
    }
    int count;
};

class ListKeys : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_main.Open());
        m_main.FindChildByName2<STabCtrl>(QStringLiteral("tab_main"))->SetCurSel(1);
        m_list = m_main.FindChildByName2<SListView>(QStringLiteral("lv_test1"));
        ASSERT_NE(m_list, nullptr);
        m_list->SetAdapter(&m_rows);
    }
    void TearDown() override { m_list->SetAdapter(nullptr); }

    test::RecordingHost m_main{QStringLiteral("LAYOUT:XML_MAINWND")};
    RowsAdapter m_rows{100};
    SListView* m_list = nullptr;
};

TEST_F(ListKeys, MoveTheCurrentRowAndKeepItInView) {
    // 450 px of view at 41 px a row: a page is 10 rows.
    ASSERT_EQ(m_list->RowsPerPage(), 10);
    struct Case {
        const char* what;
        int from;
        Qt::Key key;
        int to;
    };
    const Case cases[] = {
        {"down from none", -1, Qt::Key_Down, 0},
        {"down", 4, Qt::Key_Down, 5},
        {"up", 5, Qt::Key_Up, 4},
        {"up at the top", 0, Qt::Key_Up, 0},
        {"down at the end", 99, Qt::Key_Down, 99},
        {"page down", 0, Qt::Key_PageDown, 10},
        {"page up", 15, Qt::Key_PageUp, 5},
        {"page up near top", 3, Qt::Key_PageUp, 0},
        {"page down near end", 95, Qt::Key_PageDown, 99},
        {"end", 0, Qt::Key_End, 99},
        {"home", 50, Qt::Key_Home, 0},
    };
    for (const Case& c : cases) {
        m_list->SetSel(c.from);
        QTest::keyClick(m_list, c.key);
        EXPECT_EQ(m_list->GetSel(), c.to) << c.what;
        EXPECT_NE(m_list->GetItemPanel(c.to), nullptr) << c.what << ": row not in view";
    }
}

TEST_F(ListKeys, DeleteAsksTheWindowToRemoveTheCurrentRow) {
    QTest::keyClick(m_list, Qt::Key_Delete);
    EXPECT_EQ(m_main.CountEvents(EventLVKeyDelete, QStringLiteral("lv_test1")), 0)
        << "no current row, nothing to remove";
    m_list->SetSel(99);
    QTest::keyClick(m_list, Qt::Key_Delete);
    ASSERT_EQ(m_main.CountEvents(EventLVKeyDelete, QStringLiteral("lv_test1")), 1);
    EXPECT_EQ(m_main.events.back().curSel, 99);
    // The window removed nothing here; had it, the row above would have become current.
    EXPECT_EQ(m_list->GetSel(), 99);
    m_rows.count = 99;
    m_rows.NotifyDataSetChanged();
    QTest::keyClick(m_list, Qt::Key_Delete);
    EXPECT_EQ(m_main.events.back().curSel, 98) << "a current row past the end moves back";
}

// Presses a key where the keyboard focus is, as the window system would deliver it.
void PressInDialog(SHostDialog& dialog, Qt::Key key) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && target->window() == &dialog ? target : &dialog, key);
}

TEST(DialogKeys, EnterTakesTheDefaultButtonEscCancelsOrCloses) {
    struct Case {
        const char* what;
        const char* row;  // the button row shown
        Qt::Key key;
        int result;
    };
    const Case cases[] = {
        {"two buttons, Enter", "other_window", Qt::Key_Return, IDOK},
        {"two buttons, keypad Enter", "other_window", Qt::Key_Enter, IDOK},
        {"two buttons, Space on the focused default", "other_window", Qt::Key_Space, IDOK},
        {"two buttons, Esc", "other_window", Qt::Key_Escape, IDCANCEL},
        {"one button, Enter", "rename_window", Qt::Key_Return, IDOK},
        {"one button, Esc closes", "rename_window", Qt::Key_Escape, IDCLOSE},
    };
    for (const Case& c : cases) {
        SHostDialog dialog(QStringLiteral("LAYOUT:XML_TIP"));
        ASSERT_TRUE(dialog.Create());
        dialog.FindChildByName(QString::fromLatin1(c.row))->SetVisible(true);
        // The one-button row's button ends the dialog by its name, as the message dialog has it.
        dialog.FindChildByName(QStringLiteral("btn_dir_renameok"))
            ->SubscribeEvent(EventCmd, [&](SEvent&) {
                dialog.EndDialog(IDOK);
                return true;
            });
        QTimer::singleShot(0, [&] {
            SWindow* ok = dialog.DefaultButton();
            ASSERT_NE(ok, nullptr) << c.what;
            EXPECT_TRUE(test::WaitUntil([&] { return ok->hasFocus(); }, 5000))
                << c.what << ": the default button has the focus";
            PressInDialog(dialog, c.key);
        });
        // Only a failing key leaves the dialog open this long; then it is ended as failed.
        QTimer::singleShot(10000, &dialog, [&] { dialog.EndDialog(-2); });
        EXPECT_EQ(dialog.DoModal(), c.result) << c.what;
    }
}

// The focused control's name, or "" when the focus is on no kit control.
QString FocusedName() {
    auto* control = qobject_cast<SWindow*>(QApplication::focusWidget());
    return control ? control->GetName() : QString();
}

// A radio group is one Tab stop, its checked radio; the arrow keys move the check and the focus
// through the group, around its ends, and Tab then leaves the group.
TEST(RadioKeys, AGroupIsOneTabStopAndTheArrowsMoveTheCheck) {
    test::RecordingHost main(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(main.Open());
    main.activateWindow();
    ASSERT_TRUE(test::WaitUntil([&] { return main.isActiveWindow(); }, 5000));
    SWindow* digits = main.FindChildByName(QStringLiteral("edit_Fdigits"));
    ASSERT_NE(digits, nullptr);
    digits->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(test::WaitUntil(
        [&] { return digits->hasFocus() || digits->isAncestorOf(QApplication::focusWidget()); },
        5000));
    // Tab from the digits field to the rename button, through the shown rule panel: each radio
    // group is passed once.
    QStringList path;
    std::map<QObject*, int> radiosOfGroup;
    for (int i = 0; i < 60 && FocusedName() != QStringLiteral("btn_rename"); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        path << FocusedName();
        if (auto* radio = qobject_cast<SRadioBox*>(QApplication::focusWidget())) {
            ++radiosOfGroup[radio->parent()];
            // The checked radio, or the first while none of the group is checked.
            bool groupChecked = false;
            SRadioBox* firstOfGroup = nullptr;
            for (auto* sibling :
                 radio->parent()->findChildren<SRadioBox*>(QString(), Qt::FindDirectChildrenOnly)) {
                groupChecked = groupChecked || sibling->IsChecked();
                firstOfGroup = firstOfGroup ? firstOfGroup : sibling;
            }
            EXPECT_TRUE(groupChecked ? radio->IsChecked() : radio == firstOfGroup)
                << radio->GetName().toStdString();
        }
    }
    const std::string seen = path.join(u' ').toStdString();
    ASSERT_EQ(path.last(), QStringLiteral("btn_rename")) << seen;
    EXPECT_FALSE(radiosOfGroup.empty()) << seen;
    for (const auto& [group, count] : radiosOfGroup) {
        EXPECT_EQ(count, 1) << seen;
    }

    auto* first = main.FindChildByName2<SRadioBox>(QStringLiteral("mode_1"));
    auto* second = main.FindChildByName2<SRadioBox>(QStringLiteral("mode_2"));
    auto* third = main.FindChildByName2<SRadioBox>(QStringLiteral("mode_3"));
    first->setFocus(Qt::TabFocusReason);
    const struct {
        Qt::Key key;
        SRadioBox* checked;
    } steps[] = {{Qt::Key_Right, second},
                 {Qt::Key_Down, third},
                 {Qt::Key_Right, first},
                 {Qt::Key_Left, third},
                 {Qt::Key_Up, second}};
    for (const auto& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        EXPECT_TRUE(step.checked->hasFocus()) << step.checked->GetName().toStdString();
        for (SRadioBox* radio : {first, second, third}) {
            EXPECT_EQ(radio->IsChecked(), radio == step.checked) << radio->GetName().toStdString();
            // The Tab stop follows the check.
            EXPECT_EQ(radio->focusPolicy(), radio == step.checked ? Qt::TabFocus : Qt::NoFocus);
        }
    }
    // Each move is a click: the window hears of it.
    EXPECT_EQ(main.CountEvents(EventCmd, QStringLiteral("mode_2")), 2);
}

TEST(Accessibility, ControlsHaveRolesNamesAndActions) {
    test::RecordingHost main(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(main.Open());
    struct Case {
        const char* control;
        QAccessible::Role role;
        const char* name;
    };
    const Case cases[] = {
        {"btn_addFile", QAccessible::Button, "添加文件"},
        {"btn_rename", QAccessible::Button, "重命名"},
        {"btn_web", QAccessible::Button, "官方网站"},  // the label laid over the image
        {"btn_close", QAccessible::Button, "关闭"},    // the tool tip
        {"mode_1", QAccessible::RadioButton, "文件名"},
        {"com_case", QAccessible::ComboBox, "无"},  // its shown item
        {"edit_Fprefix", QAccessible::EditableText, "前缀"},
        {"lv_test1", QAccessible::Table, "文件列表"},
        {"btn_max", QAccessible::Button, "最大化"},
        {"btn_min", QAccessible::Button, "最小化"},
        {"btn_menu", QAccessible::Button, "主菜单"},
    };
    for (const Case& c : cases) {
        SWindow* control = main.FindChildByName(QString::fromLatin1(c.control));
        ASSERT_NE(control, nullptr) << c.control;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(face, nullptr) << c.control;
        EXPECT_EQ(face->role(), c.role) << c.control;
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.control;
    }
    QAccessibleInterface* radio =
        QAccessible::queryAccessibleInterface(main.FindChildByName(QStringLiteral("mode_1")));
    EXPECT_TRUE(radio->state().checked);

    // Pressing through the interface is a click.
    QAccessibleInterface* rename =
        QAccessible::queryAccessibleInterface(main.FindChildByName(QStringLiteral("btn_rename")));
    ASSERT_NE(rename->actionInterface(), nullptr);
    rename->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(main.CountEvents(EventCmd, QStringLiteral("btn_rename")), 1);
}

}  // namespace
}  // namespace kit
