// The main window's geometry at its initial size and when it grows.
#include <gtest/gtest.h>

#include "kit/controls/tabctrl.h"
#include "kit/host/host_wnd.h"
#include "tests/kit/kit_fixture.h"

namespace kit {
namespace {

using test::RectInWindow;
using test::RectOf;

// Each test opens its own shown host of the main layout. The containers are reached as the
// parentWidget of a named child, so moving that child into a nested box would make these helpers
// measure the nested box instead.
class MainLayout : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_main.Open()); }

    // The containers have no names: find them through a named child.
    QRect SettingsPanel() const {
        return RectInWindow(m_main.FindChildByName(QStringLiteral("F_window"))->parentWidget());
    }
    QRect ContentArea() const {
        return RectInWindow(m_main.FindChildByName(QStringLiteral("tab_main"))->parentWidget());
    }
    QRect Toolbar() const {
        return RectInWindow(m_main.FindChildByName(QStringLiteral("btn_addFile"))->parentWidget());
    }
    QRect BottomBar() const {
        return RectInWindow(m_main.FindChildByName(QStringLiteral("btn_web"))->parentWidget());
    }
    // The start page frame has no name and is looked up by its ID. Its row is looked up the same
    // way, with 2004, in StartPageFrameStaysCentred.
    QRect StartFrame() const { return RectInWindow(m_main.FindChildByID(2003)); }

    // Tests read geometry only after this returns. The resize is followed by test::Pump, so every
    // rectangle measured afterwards belongs to the new size.
    void ResizeTo(int w, int h) {
        m_main.resize(w, h);
        test::Pump();
    }

    test::ShownHost m_main{QStringLiteral("LAYOUT:XML_MAINWND")};
};

TEST_F(MainLayout, InitialGeometry) {
    // The toolbar, content and bottom bar stack with no gaps. The toolbar starts at y 71 and its
    // 60 px end at 131, where the content and panel start. They run 490 px to 621, where the 41 px
    // bottom bar starts. That bar ends at 662, which is 672 minus the 10 px border.
    EXPECT_EQ(m_main.size(), QSize(1020, 672));
    // Everything lies inside the 10 px shadow border: 1000 x 652.
    EXPECT_EQ(Toolbar(), QRect(10, 71, 1000, 60));
    // The panel starts where the 700 px content area ends (10 + 700 = 710) and ends at 1010, the
    // inner edge of the right border.
    EXPECT_EQ(SettingsPanel(), QRect(710, 131, 300, 490));
    EXPECT_EQ(ContentArea(), QRect(10, 131, 700, 490));
    EXPECT_EQ(RectOf(m_main, QStringLiteral("tab_main")), QRect(10, 131, 700, 490));
    EXPECT_EQ(BottomBar(), QRect(10, 621, 1000, 41));

    struct Place {
        const char* name;
        QRect rect;
    };
    // The window buttons step 40 px leftward from 970. btn_max and btn_restore share one rectangle
    // and are told apart only by visibility, which is checked below. bkgnd_hm has zero size at the
    // border's corner.
    const Place places[] = {
        {"btn_close", {970, 10, 40, 40}},     {"btn_max", {930, 10, 40, 40}},
        {"btn_restore", {930, 10, 40, 40}},   {"btn_min", {890, 10, 40, 40}},
        {"btn_menu", {850, 10, 40, 40}},      {"btn_addFile", {20, 85, 80, 32}},
        {"btn_addFolder", {140, 85, 80, 32}}, {"btn_empty", {260, 85, 80, 32}},
        {"btn_rename", {870, 85, 120, 30}},   {"btn_web", {30, 621, 82, 40}},
        {"btn_qq", {162, 621, 70, 40}},       {"btn_wechat", {282, 621, 82, 40}},
        {"btn_update", {880, 631, 16, 17}},   {"bkgnd_hm", {10, 10, 0, 0}},
    };
    for (const Place& p : places) {
        EXPECT_EQ(RectOf(m_main, QString::fromLatin1(p.name)), p.rect) << p.name;
    }
    EXPECT_TRUE(m_main.FindChildByName(QStringLiteral("btn_max"))->IsVisible());
    EXPECT_FALSE(m_main.FindChildByName(QStringLiteral("btn_restore"))->IsVisible());
}

// Positions are taken relative to the panel's top-left, so these checks do not depend on where the
// panel sits in the window.
TEST_F(MainLayout, SettingsPanelRows) {
    const QRect panel = SettingsPanel();
    auto inPanel = [&](const char* name) {
        return RectOf(m_main, QString::fromLatin1(name)).translated(-panel.topLeft());
    };
    EXPECT_EQ(inPanel("mode_1").topLeft().y(), 48);
    EXPECT_EQ(inPanel("F_window"), QRect(0, 68, 300, 122));
    EXPECT_EQ(inPanel("edit_Fprefix").size(), QSize(60, 20));
    EXPECT_EQ(inPanel("edit_Fmain").size(), QSize(96, 20));
    EXPECT_EQ(inPanel("edit_Fdigits").y(), 120);
    // com_case's x is compared with itself, so only its y and size are checked. com_convert must
    // share that x and sit 24 px lower (198 to 222).
    EXPECT_EQ(inPanel("com_case"), QRect(inPanel("com_case").x(), 198, 95, 20));
    EXPECT_EQ(inPanel("com_convert"), QRect(inPanel("com_case").x(), 222, 95, 20));
    EXPECT_EQ(inPanel("btn_replace"), QRect(10, 250, 98, 26));
    EXPECT_EQ(inPanel("btn_insert"), QRect(140, 250, 98, 26));
    EXPECT_EQ(inPanel("edit_RItop").size(), QSize(210, 20));
    EXPECT_EQ(inPanel("edit_RItop").y(), 280);
    EXPECT_EQ(inPanel("check_regex").y(), 304);
    EXPECT_EQ(inPanel("edit_RIbot").y(), 330);
    EXPECT_EQ(inPanel("mode_4").y(), 354);
    EXPECT_EQ(inPanel("edit_Fstart").y(), 145);
    EXPECT_EQ(inPanel("edit_Fstep").size(), QSize(96, 20));
    EXPECT_EQ(inPanel("check_perFolder").y(), 170);
    // Every row starts at the panel's left and stays inside it.
    for (const char* name : {"edit_Fmain", "edit_Fsuffix", "edit_Fstep", "text_numberingError",
                             "edit_RItop", "text_regexError", "mode_3", "mode_6"}) {
        // right() is inclusive, so 299 is the last column of the 300 px panel.
        EXPECT_LE(inPanel(name).right(), 299) << name;
    }
    // Hiding the name group and showing the extension group moves the rows below.
    m_main.FindChildByName(QStringLiteral("F_window"))
        ->SetAttribute(QStringLiteral("show"), QStringLiteral("0"));
    m_main.FindChildByName(QStringLiteral("E_window"))
        ->SetAttribute(QStringLiteral("show"), QStringLiteral("1"));
    // Both groups start at y 68, so the rows below shift by the height difference: com_case moves
    // from 198 to 198 - 122 + 65 = 141.
    EXPECT_EQ(inPanel("E_window"), QRect(0, 68, 300, 65));
    EXPECT_EQ(inPanel("com_case").y(), 141);
}

// At the window's smallest size the panel still holds its last row, the name group shown.
TEST_F(MainLayout, SettingsPanelFitsTheMinimumSize) {
    // The panel's height is the window height minus 131 above and 41 + 10 below. At 560 that
    // leaves 378 px, so the last row must end by y 377.
    ResizeTo(800, 560);
    const QRect panel = SettingsPanel();
    const QRect lastRow =
        RectOf(m_main, QStringLiteral("window_replace")).translated(-panel.topLeft());
    EXPECT_LE(lastRow.bottom(), panel.height() - 1);
}

// The token menu's button sits in the name group's title row; the unknown-token line under
// the fields takes room only while shown, and the rows below still fit in the panel.
TEST_F(MainLayout, TokenRowsFitTheSettingsPanel) {
    const QRect panel = SettingsPanel();
    auto inPanel = [&](const char* name) {
        return RectOf(m_main, QString::fromLatin1(name)).translated(-panel.topLeft());
    };
    EXPECT_EQ(inPanel("btn_tokens").y(), 72);
    EXPECT_LE(inPanel("btn_tokens").right(), 299);
    // btn_tokens at y 72 lies inside F_window, which spans y 68 to 189. Showing the error line
    // grows the group by 18 px, from 122 to 140.
    EXPECT_EQ(inPanel("F_window").height(), 122);
    m_main.FindChildByName(QStringLiteral("text_token_error"))
        ->SetAttribute(QStringLiteral("show"), QStringLiteral("1"));
    EXPECT_EQ(inPanel("F_window").height(), 140);
    EXPECT_LE(inPanel("mode_6").bottom(), panel.height() - 1);
}

TEST_F(MainLayout, WideningWidensOnlyTheContentArea) {
    const QRect toolbarButton = RectOf(m_main, QStringLiteral("btn_addFile"));
    // Growing by 200 x 100 goes entirely to the content area (700 to 900 wide, 490 to 590 tall).
    // The fixed 300 px panel shifts right by 200, and the bottom bar moves down by 100.
    ResizeTo(1220, 772);
    EXPECT_EQ(ContentArea(), QRect(10, 131, 900, 590));
    EXPECT_EQ(SettingsPanel(), QRect(910, 131, 300, 590));
    EXPECT_EQ(BottomBar(), QRect(10, 721, 1200, 41));
    // Left-anchored toolbar buttons stay put. Right-anchored ones move by the full 200 px:
    // btn_rename goes from 870 to 1070 and btn_max from 930 to 1130.
    EXPECT_EQ(RectOf(m_main, QStringLiteral("btn_addFile")), toolbarButton);
    EXPECT_EQ(RectOf(m_main, QStringLiteral("btn_rename")), QRect(1070, 85, 120, 30));
    EXPECT_EQ(RectOf(m_main, QStringLiteral("btn_max")), QRect(1130, 10, 40, 40));
    EXPECT_EQ(RectOf(m_main, QStringLiteral("btn_restore")), QRect(1130, 10, 40, 40));
    EXPECT_EQ(RectOf(m_main, QStringLiteral("com_case")).width(), 95);
}

TEST_F(MainLayout, StartPageFrameStaysCentred) {
    const QRect content = ContentArea();
    // The 480 x 320 frame is centred in the 700 x 490 content area: (700 - 480) / 2 = 110 and (490
    // - 320) / 2 = 85.
    EXPECT_EQ(StartFrame(), QRect(content.x() + 110, content.y() + 85, 480, 320));
    // The add tile and the picture sit in the frame's centred row.
    const QRect row = RectInWindow(m_main.FindChildByID(2004));
    EXPECT_EQ(row.center().x(), StartFrame().center().x());
    EXPECT_EQ(row.y(), StartFrame().y() + 80);
    EXPECT_EQ(RectOf(m_main, QStringLiteral("btn_addFile1")).size(), QSize(90, 115));

    ResizeTo(1320, 872);
    const QRect wide = ContentArea();
    EXPECT_EQ(wide.size(), QSize(1000, 690));
    // At 1320 x 872 the content area is 1000 x 690 (872 - 131 - 41 - 10). The offsets become (1000
    // - 480) / 2 = 260 and (690 - 320) / 2 = 185.
    EXPECT_EQ(StartFrame(), QRect(wide.x() + 260, wide.y() + 185, 480, 320));
    EXPECT_EQ(RectInWindow(m_main.FindChildByID(2004)).center().x(), StartFrame().center().x());
}

TEST_F(MainLayout, MaskCoversTheWindowWhenSizedToFill) {
    SWindow* mask = m_main.FindChildByName(QStringLiteral("bkgnd_hm"));
    // Sizing to -2,-2 makes the mask take its parent's full inner area: 1000 x 652, the window's
    // 1020 x 672 less the border. Setting 0,0 shrinks it back to nothing.
    ASSERT_TRUE(mask->SetAttribute(QStringLiteral("size"), QStringLiteral("-2,-2")));
    EXPECT_EQ(RectInWindow(mask), QRect(10, 10, 1000, 652));
    // Being the root's last child, it is stacked over everything else.
    EXPECT_EQ(m_main.RootWindow()->ChildWindows().back(), mask);
    ASSERT_TRUE(mask->SetAttribute(QStringLiteral("size"), QStringLiteral("0,0")));
    EXPECT_EQ(RectInWindow(mask).size(), QSize(0, 0));
}

TEST_F(MainLayout, ListPageHeaderAndList) {
    auto* tab = m_main.FindChildByName2<STabCtrl>(QStringLiteral("tab_main"));
    ASSERT_NE(tab, nullptr);
    // The start page is tab 0. The header and list checked here sit on tab 1, and their geometry
    // is read only after switching to it.
    EXPECT_EQ(tab->GetCurSel(), 0);
    ASSERT_TRUE(tab->SetCurSel(1));
    const QRect content = ContentArea();
    EXPECT_EQ(RectOf(m_main, QStringLiteral("header_lv")),
              QRect(content.x(), content.y(), 700, 40));
    // The 40 px header plus the 450 px list fill the 490 px content height exactly.
    EXPECT_EQ(RectOf(m_main, QStringLiteral("lv_test1")),
              QRect(content.x(), content.y() + 40, 700, 450));
    // The header's cells share the width by their weights (with the -2 right padding).
    const QRect first = RectOf(m_main, QStringLiteral("filename"));
    EXPECT_EQ(first.x(), content.x());
    EXPECT_EQ(first.width(), 162);
}

}  // namespace
}  // namespace kit
