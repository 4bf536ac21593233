// Lookup by name and id, attributes at run time, and the controls' events and input.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

#include "kit/controls/button.h"
#include "kit/controls/combobox.h"
#include "kit/controls/edit.h"
#include "kit/controls/image.h"
#include "kit/controls/radio.h"
#include "kit/controls/tabctrl.h"
#include "kit/controls/text.h"
#include "kit/list/listview.h"
#include "tests/kit/recording_host.h"

namespace kit {
namespace {

using test::RecordingHost;

// Each test gets a fresh RecordingHost on the main-window layout, and SetUp asserts that Open
// succeeds, so every lookup below runs against a built window tree.
class Controls : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_main.Open()); }

    // Looks a child up by name and type, defaulting to SWindow. A missing or wrongly typed control
    // records a failure naming it, but the test goes on, since the check is EXPECT and not ASSERT,
    // and the caller then holds null.
    template <class T = SWindow>
    T* Find(const char* name) {
        T* w = m_main.FindChildByName2<T>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Clicks the widget's centre, then pumps events so whatever the click caused has reached the
    // host before the test reads m_main.events.
    void Click(QWidget* w) {
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        test::Pump();
    }

    RecordingHost m_main{QStringLiteral("LAYOUT:XML_MAINWND")};
};

// A control whose kind differs from the requested type comes back null and fails inside Find, so
// this checks kinds as well as names; the radios are mode_1 to mode_8.
TEST_F(Controls, EveryNamedControlHasTheKindTheWindowExpects) {
    for (int i = 1; i <= 8; ++i) {
        EXPECT_NE(m_main.FindChildByName2<SRadioBox>(QStringLiteral("mode_%1").arg(i)), nullptr);
    }
    for (const char* name : {"edit_Fprefix", "edit_Fmain", "edit_Fdigits", "edit_Fsuffix",
                             "edit_Emain", "edit_RItop", "edit_RIbot"}) {
        Find<SEdit>(name);
    }
    for (const char* name : {"text_RItop", "text_RIbot", "text_Insert"}) {
        Find<SStatic>(name);
    }
    Find<SComboBox>("com_case");
    Find<SWindow>("window_replace");
    Find<SWindow>("window_insert");
    Find<STabCtrl>("tab_main");
    Find<SButton>("btn_replace");
    Find<SButton>("btn_insert");
    Find<SListView>("lv_test1");
    Find<SImageButton>("btn_max");
    Find<SImageWnd>("bkgnd_hm");
}

// Both failed lookups must log exactly one line each, with the class in brackets ("edit", "radio")
// and -1 as the level count of a lookup given no depth.
TEST_F(Controls, FailedLookupsReportKindNameAndLevels) {
    test::LogCapture log;
    EXPECT_EQ(m_main.FindChildByName2<SEdit>(QStringLiteral("btn_rename")), nullptr);
    EXPECT_EQ(m_main.FindChildByName2<SRadioBox>(QStringLiteral("mode_9")), nullptr);
    ASSERT_EQ(log.Lines().size(), 2);
    EXPECT_EQ(log.Lines()[0],
              QStringLiteral("FindChildByName2 Failed, no window of class [edit] with name of "
                             "[btn_rename] was found within [-1] levels"));
    EXPECT_EQ(log.Lines()[1],
              QStringLiteral("FindChildByName2 Failed, no window of class [radio] with name of "
                             "[mode_9] was found within [-1] levels"));
}

// 10007 names a radio, so the typed lookup as SEdit yields null even though the id exists.
TEST_F(Controls, LookupByIdAndByDepth) {
    EXPECT_EQ(m_main.FindChildByID(10003)->GetName(), QStringLiteral("mode_3"));
    EXPECT_NE(m_main.FindChildByID2<SRadioBox>(10007), nullptr);
    EXPECT_EQ(m_main.FindChildByID2<SEdit>(10007), nullptr);
    for (int id = 2001; id <= 2007; ++id) {
        EXPECT_NE(m_main.FindChildByID(id), nullptr) << id;
    }
    // btn_close lies in the caption, two levels below the root.
    SWindow* root = m_main.RootWindow();
    // With a depth of 1 the search stops above the caption, so btn_close is only found when the
    // depth is 2.
    EXPECT_EQ(root->FindChildByName(QStringLiteral("btn_close"), 1), nullptr);
    EXPECT_NE(root->FindChildByName(QStringLiteral("btn_close"), 2), nullptr);
}

// Layout attributes applied one at a time to a live edit must give the same size, position, cue
// text and input rules a layout would.
TEST_F(Controls, RunTimeAttributesMeanWhatTheyMeanInLayouts) {
    auto* top = Find<SEdit>("edit_RItop");
    auto* bottom = Find<SEdit>("edit_RIbot");
    const QRect before = test::RectInWindow(top);
    // The insert layout of the rule panel, attribute by attribute.
    EXPECT_TRUE(top->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.edit_insert")));
    EXPECT_TRUE(top->SetAttribute(QStringLiteral("size"), QStringLiteral("200,20")));
    EXPECT_TRUE(top->SetAttribute(QStringLiteral("extend_left"), QStringLiteral("5")));
    EXPECT_TRUE(top->SetAttribute(QStringLiteral("cueText"), QStringLiteral("请输入插入的字符")));
    const QRect after = test::RectInWindow(top);
    EXPECT_EQ(after.size(), QSize(200, 20));
    // With the new size, skin and extend_left of 5, the edit sits 2 px left of where it started.
    EXPECT_EQ(after.x(), before.x() - 2);
    EXPECT_EQ(top->GetCueText(), QStringLiteral("请输入插入的字符"));

    // edit_RItop starts disabled, and "enable" set to 1 turns it on.
    EXPECT_FALSE(top->isEnabled());
    EXPECT_TRUE(top->SetAttribute(QStringLiteral("enable"), QStringLiteral("1")));
    EXPECT_TRUE(top->isEnabled());
    EXPECT_TRUE(bottom->SetAttribute(QStringLiteral("enable"), QStringLiteral("1")));
    EXPECT_TRUE(bottom->SetAttribute(QStringLiteral("number"), QStringLiteral("1")));
    EXPECT_TRUE(bottom->IsNumberOnly());
    bottom->LineEdit()->setFocus();
    // Number-only input drops the letters of "a1b2", leaving "12"; once "number" is set to 0, an
    // "x" is appended to the kept text, giving "12x".
    QTest::keyClicks(bottom->LineEdit(), QStringLiteral("a1b2"));
    EXPECT_EQ(bottom->GetWindowText(), QStringLiteral("12"));
    EXPECT_TRUE(bottom->SetAttribute(QStringLiteral("number"), QStringLiteral("0")));
    QTest::keyClicks(bottom->LineEdit(), QStringLiteral("x"));
    EXPECT_EQ(bottom->GetWindowText(), QStringLiteral("12x"));

    SWindow* insert = Find("text_Insert");
    EXPECT_FALSE(insert->IsVisible());
    EXPECT_TRUE(insert->SetAttribute(QStringLiteral("show"), QStringLiteral("1")));
    // Setting show to 1 must also give the static text a real layout width, not just a visible
    // flag.
    EXPECT_TRUE(insert->IsVisible(true));
    EXPECT_GT(test::RectInWindow(insert).width(), 0);

    SWindow* header = Find("header_lv");
    // The header is placed at a height of 40 and padded 13 px on the right, so its client rect is
    // 699 - 13 = 686 px wide.
    EXPECT_TRUE(header->SetAttribute(QStringLiteral("pos"), QStringLiteral("0,[0,-1,[40")));
    EXPECT_TRUE(header->SetAttribute(QStringLiteral("padding"), QStringLiteral("0,0,13,0")));
    EXPECT_EQ(header->geometry(), QRect(0, 0, 699, 40));
    EXPECT_EQ(header->GetClientRect(), QRect(0, 0, 686, 40));
}

// An unknown name, a value that does not parse, and an unknown skin are each refused with false,
// and the geometry stays as it was; the log names the control, its class and the attribute.
TEST_F(Controls, RejectedAttributesChangeNothingAndSaySo) {
    SWindow* top = Find("edit_RItop");
    const QRect before = top->geometry();
    test::LogCapture log;
    EXPECT_FALSE(top->SetAttribute(QStringLiteral("colour"), QStringLiteral("#fff")));
    EXPECT_FALSE(top->SetAttribute(QStringLiteral("size"), QStringLiteral("wide")));
    EXPECT_FALSE(top->SetAttribute(QStringLiteral("skin"), QStringLiteral("_skin.nope")));
    EXPECT_EQ(top->geometry(), before);
    EXPECT_TRUE(
        log.Contains(QStringLiteral("control \"edit_RItop\" (edit) has no attribute \"colour\"")));
    EXPECT_TRUE(
        log.Contains(QStringLiteral("control \"edit_RItop\" (edit) rejects size=\"wide\"")));
}

// A click sends one EventCmd to the host carrying the button's name and its id 65544.
TEST_F(Controls, CommandsReachTheHostByName) {
    Click(Find("btn_rename"));
    ASSERT_EQ(m_main.events.size(), 1u);
    EXPECT_EQ(m_main.events[0].id, EventCmd);
    EXPECT_EQ(m_main.events[0].nameFrom, QStringLiteral("btn_rename"));
    EXPECT_EQ(m_main.events[0].idFrom, 65544);

    // A press that ends outside the button, and a disabled button, do nothing.
    SWindow* add = Find("btn_addFile");
    // The press starts inside the button but the release lands 5 px past its bottom-right corner,
    // so no command follows; the disabled button's click adds none either, and the count stays at
    // 1.
    QTest::mousePress(add, Qt::LeftButton, {}, add->rect().center());
    QTest::mouseRelease(add, Qt::LeftButton, {}, add->rect().bottomRight() + QPoint(5, 5));
    add->EnableWindow(false);
    Click(add);
    EXPECT_EQ(m_main.events.size(), 1u);
}

// A handler on a member function; returning true marks the event handled, so it does not travel on
// to the host.
struct Listener {
    int calls = 0;
    bool OnClick(SEvent&) {
        ++calls;
        return true;
    }
};

TEST_F(Controls, SubscribersComeFirstAndSubscribeOnce) {
    SWindow* rename = Find("btn_rename");
    Listener listener;
    // Subscribing the same object and member function a second time is refused.
    EXPECT_TRUE(rename->SubscribeEvent(EventCmd, &listener, &Listener::OnClick));
    EXPECT_FALSE(rename->SubscribeEvent(EventCmd, &listener, &Listener::OnClick));
    Click(rename);
    EXPECT_EQ(listener.calls, 1);
    EXPECT_TRUE(m_main.events.empty());  // handled, so the host does not see it

    int seen = 0;
    // A lambda subscription returns a token for unsubscribing; the comma expression counts the
    // call and returns false. Once the token is unsubscribed, the next click reaches only the
    // listener, whose count goes to 2.
    const int token = rename->SubscribeEvent(EventCmd, [&](SEvent&) { return ++seen, false; });
    rename->UnsubscribeEvent(token);
    Click(rename);
    EXPECT_EQ(seen, 0);
    EXPECT_EQ(listener.calls, 2);
}

// mode_1 starts checked, and mode_4 lies in another row and so in another group.
TEST_F(Controls, RadioGroupsPerRow) {
    auto* m1 = Find<SRadioBox>("mode_1");
    auto* m2 = Find<SRadioBox>("mode_2");
    auto* m4 = Find<SRadioBox>("mode_4");
    EXPECT_TRUE(m1->IsChecked());
    m4->SetCheck(true);
    bool checkedWhenCommandArrived = false;
    // The subscriber reads the check state as the command arrives, proving that the group has
    // switched to mode_2 before the command is sent.
    m2->SubscribeEvent(EventCmd, [&](SEvent&) {
        checkedWhenCommandArrived = m2->IsChecked() && !m1->IsChecked();
        return false;
    });
    Click(m2);
    EXPECT_TRUE(checkedWhenCommandArrived);
    EXPECT_TRUE(m2->IsChecked());
    EXPECT_FALSE(m1->IsChecked());
    EXPECT_TRUE(m4->IsChecked());  // another row, another group
    EXPECT_EQ(m_main.CountEvents(EventCmd, QStringLiteral("mode_2")), 1);
}

// Two typed characters and one SetWindowText make three EN_CHANGE notifications, the last leaving
// the text "x".
TEST_F(Controls, EditsReportChangesWithEnChange) {
    auto* prefix = Find<SEdit>("edit_Fprefix");
    prefix->LineEdit()->setFocus();
    QTest::keyClicks(prefix->LineEdit(), QStringLiteral("ab"));
    prefix->SetWindowText(QStringLiteral("x"));
    ASSERT_EQ(m_main.CountEvents(EventRENotify, QStringLiteral("edit_Fprefix")), 3);
    EXPECT_EQ(m_main.events.back().notifyCode, EN_CHANGE);
    EXPECT_EQ(prefix->GetWindowText(), QStringLiteral("x"));

    // Without "notifyChange" the edit stays silent.
    ASSERT_TRUE(prefix->SetAttribute(QStringLiteral("notifyChange"), QStringLiteral("0")));
    // With notifyChange off, setting the text adds no notification, so the count stays at 3.
    prefix->SetWindowText(QStringLiteral("y"));
    EXPECT_EQ(m_main.CountEvents(EventRENotify, QStringLiteral("edit_Fprefix")), 3);
}

TEST_F(Controls, EditsTakeChineseFromTheInputMethodAndUseTheClipboard) {
    auto* main = Find<SEdit>("edit_Fmain");
    QLineEdit* line = main->LineEdit();
    line->setFocus();
    // The preedit "zhong" is never committed, so the text holds only the committed "中文".
    QInputMethodEvent preedit(QStringLiteral("zhong"), {});
    QCoreApplication::sendEvent(line, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("中文"));
    QCoreApplication::sendEvent(line, &commit);
    EXPECT_EQ(main->GetWindowText(), QStringLiteral("中文"));

    line->selectAll();
    line->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("中文"));
    // Pasting the copied "中文" after the first character gives 中 + 中文 + 文.
    line->setCursorPosition(1);
    line->paste();
    EXPECT_EQ(main->GetWindowText(), QStringLiteral("中中文文"));
    EXPECT_EQ(Find<SEdit>("edit_Fdigits")->GetCueText(), QStringLiteral("位数"));
}

TEST_F(Controls, ComboBoxListAndSelection) {
    auto* combo = Find<SComboBox>("com_case");
    ASSERT_EQ(combo->GetCount(), 6);
    // Six case options, and the first, "无", is selected at start.
    EXPECT_EQ(combo->GetCurSel(), 0);
    EXPECT_EQ(combo->GetWindowText(), QStringLiteral("无"));
    EXPECT_EQ(combo->GetLBText(3), QStringLiteral("首字母大写"));

    Click(combo);
    QWidget* list = combo->DropList();
    ASSERT_NE(list, nullptr);
    // The drop list opens aligned with the combo's left edge on screen.
    EXPECT_EQ(list->x(), combo->mapToGlobal(QPoint(0, 0)).x());
    // It unrolls within its 200 ms to show its six items in 180 px, within a 1 px border.
    EXPECT_TRUE(test::WaitUntil([&] { return list->height() == 182; }, 2000));
    // y = 1 + 2 * 30 + 15 is the middle of the third 30 px row below the 1 px border, so this
    // picks index 2.
    QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(20, 1 + 2 * 30 + 15));
    test::Pump();
    EXPECT_FALSE(combo->IsDroppedDown());
    EXPECT_EQ(combo->GetCurSel(), 2);
    ASSERT_EQ(m_main.CountEvents(EventCBSelChange, QStringLiteral("com_case")), 1);
    EXPECT_EQ(m_main.events.back().curSel, 2);

    // Picking the selected item again changes nothing.
    Click(combo);
    ASSERT_NE(combo->DropList(), nullptr);
    QTest::mouseClick(combo->DropList(), Qt::LeftButton, {}, QPoint(20, 1 + 2 * 30 + 15));
    test::Pump();
    EXPECT_EQ(m_main.CountEvents(EventCBSelChange, QStringLiteral("com_case")), 1);
}

// Two pages: the first is visible at start, and switching to the second hides it and shows the
// list view on it.
TEST_F(Controls, TabPagesAndToggleButtons) {
    auto* tab = Find<STabCtrl>("tab_main");
    ASSERT_EQ(tab->GetItemCount(), 2);
    EXPECT_EQ(tab->GetPage(0)->GetTitle(), QStringLiteral("首页"));
    EXPECT_TRUE(tab->GetPage(0)->IsVisible());
    EXPECT_FALSE(tab->GetPage(1)->IsVisible());
    EXPECT_TRUE(tab->SetCurSel(1));
    EXPECT_FALSE(tab->GetPage(0)->IsVisible());
    EXPECT_TRUE(Find("lv_test1")->IsVisible(true));
    // Index 2 is out of range for two pages, so SetCurSel fails and the selection stays at 1.
    EXPECT_FALSE(tab->SetCurSel(2));
    EXPECT_EQ(tab->GetCurSel(), 1);

    // A checked toggle shows its pressed image, the darker red, instead of light grey.
    auto* replace = Find<SButton>("btn_replace");
    // The probe is 4 px from the left edge at mid-height, where the button's background colour
    // shows.
    const QPoint probe(4, replace->height() / 2);
    EXPECT_EQ(replace->grab().toImage().pixelColor(probe), QColor(0xEF, 0xEF, 0xEF));
    replace->SetCheck(true);
    EXPECT_TRUE(replace->IsChecked());
    EXPECT_EQ(replace->grab().toImage().pixelColor(probe), QColor(0x86, 0x02, 0x00));
}

}  // namespace
}  // namespace kit
