// The resource set: every skin resolves to an image of the right size and state count, every
// layout builds cleanly, mistakes in a layout are reported with the layout and the control,
// and the table of named identifiers matches the layouts.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QSet>
#include <map>

#include "kit/controls/window.h"
#include "kit/core/application.h"
#include "kit/core/skin.h"
#include "kit/core/xml_node.h"
#include "kit/host/host_wnd.h"
#include "kit/host/menu.h"
#include "tests/kit/kit_fixture.h"
#include "ui/res/ui_resources.h"

namespace kit {
namespace {

// Expected facts for one skin: the image field is the resource name without the "PNG:" prefix the
// test adds, w and h are the whole image in pixels, and vertical is only checked when there is
// more than one state.
struct SkinCase {
    const char* name;
    const char* image;
    int w;
    int h;
    int states;
    bool vertical;
};

// The skin table of the resource set.
const SkinCase kSkins[] = {
    {"_skin.all_bg", "ALL_BG", 1000, 650, 1, true},
    {"_skin.top.bg", "TOP_PNG_BG", 1000, 61, 1, true},
    {"logo", "LOGO_PNG", 40, 40, 1, true},
    {"_skin.btn.close", "BTN_CLOSE", 40, 160, 4, true},
    {"_skin.btn.maximize", "BTN_MAXIMIZE", 40, 160, 4, true},
    {"_skin.btn.restore", "BTN_RESTORE", 40, 160, 4, true},
    {"_skin.btn.minimize", "BTN_MINIMIZE", 40, 160, 4, true},
    {"_skin.btn.menu", "BTN_MENU", 40, 160, 4, true},
    {"_skin.btn.bg", "BTN_PNG_BG", 1000, 60, 1, true},
    {"_skin.btn_bg", "BTN_BG", 80, 128, 4, true},
    {"_skin.btn.rename", "BTN_RENAME", 120, 120, 4, true},
    {"_skin.btn.RI", "BTN_RI", 100, 112, 4, true},
    {"_skin.big_frame.bg", "BIG_FRAME_BG", 480, 320, 1, true},
    {"_skin.file_icon.bg", "FILE_ICON_BG", 160, 120, 1, true},
    {"_skin.btn.add_to", "BTN_ADD_TO", 100, 480, 4, true},
    {"_skin.bg_setup", "BG_SETUP", 300, 490, 1, true},
    {"_skin.bg_set_to_up", "BG_SET_TO_UP", 299, 40, 1, true},
    {"_skin.img_setup", "IMG_SETUP", 20, 20, 1, true},
    {"_skin.radio", "BG_RADIO_PNG", 80, 10, 8, false},
    {"_skin.radio.focus", "RADIO_FOCUS_PNG", 15, 15, 1, true},
    {"_skin.edit_front", "EDIT_FRONT", 60, 20, 1, true},
    {"_skin.edit_back", "EDIT_BACK", 96, 20, 1, true},
    {"_skin.edit_replace", "EDIT_REPLACE", 210, 20, 1, true},
    {"_skin.edit_insert", "EDIT_INSERT", 200, 20, 1, true},
    {"_skin.edit_insert_index", "EDIT_INSERT_INDEX", 60, 20, 1, true},
    {"_skin.bg.combobox", "BG_COMBOBOX_PNG", 90, 20, 1, true},
    {"_skin.btn.combobox", "BTN_COMBOBOX_PNG", 30, 80, 4, true},
    {"_skin.cbbList_item", "TAB_LEFT", 300, 30, 3, false},
    {"_skin.hLine", "HLINE_BG_PNG", 700, 1, 1, true},
    {"_skin.bottom.bg", "BOTTOM_PNG_BG", 1000, 40, 1, true},
    {"_skin.btn.icon1", "BTN_ICON1", 82, 160, 4, true},
    {"_skin.btn.qq", "BTN_QQ", 70, 160, 4, true},
    {"_skin.bg_weixin", "BG_WEIXIN", 82, 160, 4, true},
    {"_skin.img_version1", "IMG_VERSION1", 16, 68, 4, true},
    {"_skin.list_topbg", "LIST_TOPBG", 700, 40, 1, true},
    {"_skin.line_list", "LINE_LIST", 1, 20, 1, true},
    {"_skin.line_vertical", "LINE_VERTICAL", 1, 40, 1, true},
    {"_skin.img_rename_true", "RENAME_TRUE", 16, 16, 1, true},
    {"_skin.img_rename_false", "RENAME_FALSE", 16, 16, 1, true},
    {"_skin.img_rename_conflict", "RENAME_CONFLICT", 16, 16, 1, true},
    {"_skin.btn.remove", "BTN_REMOVE", 16, 64, 4, true},
    {"_skin.scrollbar", "SCROLL_BAR_PNG", 144, 48, 1, true},
    {"_skin.menu", "BG_MENU_PNG", 150, 112, 2, true},
    {"_skin.shadow", "SHADOW_BG_PNG", 210, 143, 1, true},
    {"_skin.tip_bg", "TIP_BG_PNG", 300, 200, 1, true},
    {"_skin.tip_topbg", "TIP_TOPBG_PNG", 298, 30, 1, true},
    {"_skin.btn.DlgClose", "BTN_DLGCLOSE_PNG", 30, 120, 4, true},
    {"_skin.btn.ok", "OKBTN_SKIN_PNG", 60, 96, 4, true},
    {"_skin.btn.strong", "STRONGBTN_SKIN_PNG", 400, 26, 4, false},
    {"_skin.btn.normal", "NORMALBTN_SKIN_PNG", 400, 26, 4, false},
    {"_skin.btn.wechatDlg_close", "BTN_WECHATDLG_CLOSE_PNG", 20, 80, 4, true},
    {"_skin.bg_customer_service", "BG_CUSTOMER_SERVICE", 330, 460, 1, true},
    {"_skin.bg.hm", "BG_HM_PNG", 1000, 650, 1, true},
};

// Each row must name an existing skin whose image key, full image size and state count match. Its
// orientation is checked too when it has several states. The set of declared skin names must then
// equal the table's names, so a skin without a row fails, and so does a row without a skin.
TEST(SkinTable, EverySkinHasItsImageSizeAndStates) {
    QSet<QString> listed;
    for (const SkinCase& c : kSkins) {
        // Puts the skin name into every failure message from this iteration.
        SCOPED_TRACE(c.name);
        listed.insert(QString::fromLatin1(c.name));
        const SSkin* skin = SApp()->Skins().Find(QString::fromLatin1(c.name));
        // Stops the test at the first missing skin, because the lines below dereference it.
        ASSERT_NE(skin, nullptr);
        EXPECT_EQ(skin->ImageKey(), QStringLiteral("PNG:") + QLatin1String(c.image));
        EXPECT_EQ(skin->Image().size(), QSize(c.w, c.h));
        EXPECT_EQ(skin->States(), c.states);
        if (c.states > 1) {
            EXPECT_EQ(skin->Vertical(), c.vertical);
        }
    }
    // Compared as sets, so neither the order of declaration nor a repeated name affects the
    // result.
    const QStringList declared = SApp()->Skins().Names();
    EXPECT_EQ(QSet<QString>(declared.begin(), declared.end()), listed);
}

// Only multi-state rows are compared; single-state skins have nothing to compare.
TEST(SkinTable, StatesLookDifferentWhereTheyShould) {
    // A four-state button image whose states were all the same would hide hover and press.
    for (const SkinCase& c : kSkins) {
        if (c.states < 2) {
            continue;
        }
        SCOPED_TRACE(c.name);
        const SSkin* skin = SApp()->Skins().Find(QString::fromLatin1(c.name));
        QImage image = skin->Image().toImage();
        // Size of one state cell; for example, for the horizontal 80x10 radio image with 8 states,
        // the second cell starts at that cell's width on x.
        const QSize s = skin->StateSize();
        QImage first = image.copy(QRect(QPoint(0, 0), s));
        // Vertical skins stack their states top to bottom, so the second cell sits directly below
        // the first; otherwise it sits directly to its right.
        QImage second = image.copy(c.vertical ? QRect(QPoint(0, s.height()), s)
                                              : QRect(QPoint(s.width(), 0), s));
        // QImage equality compares pixel content, so two identical state cells fail here.
        EXPECT_NE(first, second);
    }
}

TEST(ResourceSet, IconUiDefinitionAndFonts) {
    bool ok = false;
    // Load reports success through ok, which is asserted before the decoded image is inspected.
    QImage icon = QImage::fromData(SApp()->Res().Load(QStringLiteral("ICON:ICON_LOGO"), &ok));
    ASSERT_TRUE(ok);
    EXPECT_EQ(icon.size(), QSize(48, 48));
    EXPECT_TRUE(icon.hasAlphaChannel());

    QFont font = SApp()->DefaultFont();
    EXPECT_EQ(font.pixelSize(), 18);
    EXPECT_EQ(SApp()->DefaultTextColor(), QColor(0x33, 0x33, 0x33));
    // The layouts' face renders Chinese with the installed CJK font, not empty boxes.
    QFont yahei(QStringLiteral("微软雅黑"));
    // QFontInfo reports the family the font system actually matched, not the one that was
    // requested, so this checks the fallback that is really used.
    EXPECT_EQ(QFontInfo(yahei).family(), QStringLiteral("WenQuanYi Micro Hei"));
    EXPECT_TRUE(QFontMetrics(yahei).inFont(QChar(0x91CD)));  // 重

    QString title;
    // ResolveString returns false for an unknown key, and title is only read after that is ruled
    // out.
    ASSERT_TRUE(SApp()->ResolveString(QStringLiteral("@string/title"), title));
    EXPECT_EQ(title, QStringLiteral("Tarvo批量重命名软件"));
    // Style returns null for an unknown class, so the attribute is read only after the pointer is
    // checked.
    const SXmlNode* list = SApp()->Style(QStringLiteral("style_combbox_list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->Attribute(QStringLiteral("itemHeight")), QStringLiteral("30"));

    SMenu menu;
    // The menu resource supplies the style values checked below, but it adds no items: the count
    // is 0 right after loading.
    ASSERT_TRUE(menu.LoadMenu(QStringLiteral("SMENU:menu")));
    EXPECT_EQ(menu.GetStyle().itemHeight, 30);
    // Wide enough for the English items; narrower texts keep their own width.
    EXPECT_EQ(menu.GetStyle().maxWidth, 150);
    EXPECT_EQ(menu.GetStyle().background, QColor(0x33, 0x33, 0x33));
    EXPECT_EQ(menu.GetStyle().textHover, QColor(0xdd, 0x24, 0x21));
    EXPECT_EQ(menu.GetMenuItemCount(), 0);
}

// Each window layout must create, report no errors, and log nothing mentioning SetAttribute. That
// log check catches attribute problems that are logged rather than returned.
TEST(Layouts, EveryWindowLayoutBuildsWithoutError) {
    for (const char* key : {"LAYOUT:XML_MAINWND", "LAYOUT:XML_TIP", "LAYOUT:XML_WECHAT",
                            "LAYOUT:XML_HISTORY", "LAYOUT:XML_PRESET_NAME"}) {
        SCOPED_TRACE(key);
        // Created inside the loop, so each layout's log is checked on its own.
        test::LogCapture log;
        SHostWnd host{QString::fromLatin1(key)};
        EXPECT_TRUE(host.Create());
        EXPECT_EQ(host.Errors(), QStringList());
        EXPECT_FALSE(log.Contains(QStringLiteral("SetAttribute")));
    }
    // The list page comes in through the main window's include.
    const QStringList layouts = SApp()->Res().Keys(QStringLiteral("LAYOUT"));
    // Six layouts: the five windows above plus page_format, which no window loads directly.
    EXPECT_EQ(layouts.size(), 6);
    EXPECT_TRUE(layouts.contains(QStringLiteral("LAYOUT:page_format")));
}

// The window attributes in the layouts reach the built windows. The tip and wechat windows are
// each 4 px wider and taller than the 300x200 and 330x460 background images in the skin table.
TEST(Layouts, WindowAttributes) {
    SHostWnd main(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(main.Create());
    EXPECT_EQ(main.size(), QSize(1020, 672));
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Tarvo批量重命名软件"));
    EXPECT_TRUE(main.IsResizable());
    EXPECT_TRUE(main.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(main.windowFlags() & Qt::FramelessWindowHint);
    // The icon must offer both the 16 px and the 32 px sizes.
    const QList<QSize> sizes = main.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));

    SHostWnd tip(QStringLiteral("LAYOUT:XML_TIP"));
    ASSERT_TRUE(tip.Create());
    EXPECT_EQ(tip.size(), QSize(304, 204));
    EXPECT_FALSE(tip.IsResizable());
    SHostWnd wechat(QStringLiteral("LAYOUT:XML_WECHAT"));
    ASSERT_TRUE(wechat.Create());
    EXPECT_EQ(wechat.size(), QSize(334, 464));
}

// One malformed layout: the element is wrapped into a document by the test, and expected only has
// to appear somewhere inside an error message.
struct BadLayoutCase {
    const char* name;
    const char* element;   // placed inside <root>
    const char* expected;  // what the message must say
};

const BadLayoutCase kBadLayouts[] = {
    {"UnknownAttribute", R"(<button name="btn_x" colour="#fff"/>)",
     R"(control "btn_x" (button, line 1): unknown attribute "colour")"},
    {"UnknownSkin", R"(<imgbtn name="btn_y" skin="_skin.nope"/>)",
     R"(control "btn_y" (imgbtn, line 1): unknown skin "_skin.nope")"},
    {"UnknownStyleClass", R"(<text name="t1" class="cls_nope"/>)",
     R"(control "t1" (text, line 1): unknown style class "cls_nope")"},
    {"UnknownString", R"(<text name="t2">@string/nope</text>)",
     R"(control "t2" (text, line 1): unknown string "@string/nope")"},
    {"UnknownClass", R"(<window name="box"><slider name="s"/></window>)",
     R"(unknown class <slider> (line 1) in control "box")"},
    {"BadValue", R"(<window name="w" pos="1,2,3"/>)",
     R"(control "w" (window, line 1): bad value "1,2,3" of attribute "pos")"},
    {"MissingInclude", R"(<include src="layout:nope"/>)", R"(layout "layout:nope" not found)"},
    {"ErrorInRowTemplate",
     R"(<listview name="lv"><template itemHeight="20"><text name="cell" wrap="1"/></template></listview>)",
     R"(control "cell" (text, line 1): unknown attribute "wrap")"},
    {"UnnamedControl", R"(<img skin="_skin.missing"/>)",
     R"(control <unnamed> (img, line 1): unknown skin "_skin.missing")"},
};

// The fixture holds no state; it only makes each BadLayoutCase row a separate test.
class BadLayout : public testing::TestWithParam<BadLayoutCase> {};

// The element is wrapped in a 100x100 window document and built under the key LAYOUT:test_bad.
// Building must fail, and at least one error must start with that key and contain the expected
// text; any other errors are tolerated.
TEST_P(BadLayout, ErrorNamesLayoutAndControl) {
    const QString xml = QStringLiteral("<SOUI width=\"100\" height=\"100\"><root>%1</root></SOUI>")
                            .arg(QString::fromUtf8(GetParam().element));
    SXmlNode node;
    ASSERT_TRUE(SXmlNode::Parse(xml.toUtf8(), node, nullptr));
    SHostWnd host;
    EXPECT_FALSE(host.CreateFromXml(node, QStringLiteral("LAYOUT:test_bad")));
    ASSERT_FALSE(host.Errors().isEmpty());
    const QString expected = QString::fromUtf8(GetParam().expected);
    bool found = false;
    for (const QString& e : host.Errors()) {
        // Accumulated with OR, so a single matching message among several is enough.
        found =
            found || (e.startsWith(QStringLiteral("LAYOUT:test_bad: ")) && e.contains(expected));
    }
    // On failure, all collected errors are printed one per line.
    EXPECT_TRUE(found) << qPrintable(host.Errors().join(QLatin1Char('\n')));
}

// Each case is named after its row, giving test names such as
// Mistakes/BadLayout.ErrorNamesLayoutAndControl/UnknownSkin.
INSTANTIATE_TEST_SUITE_P(Mistakes, BadLayout, testing::ValuesIn(kBadLayouts),
                         [](const testing::TestParamInfo<BadLayoutCase>& info) {
                             return std::string(info.param.name);
                         });

// Errors at the window level carry no control part: an unknown attribute on the root element, and
// an element that is a sibling of <root>. A missing layout gives exactly one message.
TEST(Layouts, UnknownWindowAttributeAndRootElement) {
    SXmlNode node;
    ASSERT_TRUE(SXmlNode::Parse("<SOUI wide=\"1\"><root/><extra/></SOUI>", node, nullptr));
    SHostWnd host;
    EXPECT_FALSE(host.CreateFromXml(node, QStringLiteral("LAYOUT:x")));
    EXPECT_TRUE(
        host.Errors().contains(QStringLiteral("LAYOUT:x: window: unknown attribute \"wide\"")));
    EXPECT_TRUE(
        host.Errors().contains(QStringLiteral("LAYOUT:x: unexpected element <extra> (line 1)")));
    SHostWnd missing(QStringLiteral("LAYOUT:no_such_layout"));
    EXPECT_FALSE(missing.Create());
    // Exact list equality, so a missing layout must produce that one message and no others.
    EXPECT_EQ(missing.Errors(),
              QStringList{QStringLiteral("LAYOUT:no_such_layout: layout not found")});
}

// The named controls of a layout in document order, with the id their element carries (0 if
// none); includes are not followed.
void CollectNames(const SXmlNode& node, std::vector<std::pair<QString, int>>& out) {
    // Walks the tree depth first, with each parent before its children. The root SOUI element is
    // skipped even if it has a name, and repeats are kept for the caller to skip. A missing id
    // defaults to "0", and QString::toInt also gives 0 for a value that is not a number.
    const QString name = node.Attribute(QStringLiteral("name"));
    if (!name.isEmpty() && node.name != QLatin1String("SOUI")) {
        out.emplace_back(name, node.Attribute(QStringLiteral("id"), QStringLiteral("0")).toInt());
    }
    for (const SXmlNode& child : node.children) {
        CollectNames(child, out);
    }
}

// The table is sorted strictly by qstrcmp, which compares bytes, so uppercase letters come before
// lowercase and duplicates fail. The table is numbered in order of first appearance across the
// layouts. A name without its own id takes the next number counting up from 65536, right after
// _name_start at 65535.
TEST(NamedIds, TableIsSortedAndNumberedInLayoutOrder) {
    for (int i = 1; i < qm::kNamedIdCount; ++i) {
        EXPECT_LT(qstrcmp(qm::kNamedIds[i - 1].name, qm::kNamedIds[i].name), 0)
            << qm::kNamedIds[i].name;
    }
    std::map<QString, int> table;
    for (int i = 0; i < qm::kNamedIdCount; ++i) {
        table[QString::fromLatin1(qm::kNamedIds[i].name)] = qm::kNamedIds[i].id;
    }
    EXPECT_EQ(table[QStringLiteral("_name_start")], 65535);
    EXPECT_EQ(table[QStringLiteral("btn_close")], 65536);
    EXPECT_EQ(table[QStringLiteral("btn_max")], 65537);
    EXPECT_EQ(table[QStringLiteral("btn_dir_ok")], 1);
    EXPECT_EQ(table[QStringLiteral("btn_dir_cancel")], 2);
    EXPECT_EQ(table[QStringLiteral("btn_addFile1")], 2006);
    for (int i = 1; i <= 8; ++i) {
        // mode_1 to mode_8 must map to 10001 to 10008.
        EXPECT_EQ(table[QStringLiteral("mode_%1").arg(i)], 10000 + i);
    }

    std::vector<std::pair<QString, int>> names;
    // The order matters because numbering continues across documents: the main window, then the
    // page it includes, then the tip.
    for (const char* key : {"LAYOUT:XML_MAINWND", "LAYOUT:page_format", "LAYOUT:XML_TIP"}) {
        SXmlNode doc;
        ASSERT_TRUE(SXmlNode::Parse(SApp()->Res().Load(QString::fromLatin1(key)), doc, nullptr));
        CollectNames(doc, names);
    }
    QSet<QString> seen;
    int next = 65536;
    // An id of 0 means the element has none, so only those names advance the counter. For example,
    // btn_close and btn_max take 65536 and 65537. A name met again later, such as btn_close in the
    // tip, is skipped.
    for (const auto& [name, explicitId] : names) {
        if (seen.contains(name)) {
            continue;
        }
        seen.insert(name);
        // Checked with count first, because operator[] on a std::map inserts a missing name.
        ASSERT_TRUE(table.count(name)) << qPrintable(name);
        EXPECT_EQ(table[name], explicitId ? explicitId : next++) << qPrintable(name);
    }
    // Every table entry is either a name from these layouts or _name_start, so the table holds no
    // names beyond them.
    EXPECT_EQ(static_cast<int>(table.size()), seen.size() + 1);  // and _name_start

    // Built controls carry them: from the table, or their own id.
    SHostWnd main(QStringLiteral("LAYOUT:XML_MAINWND"));
    ASSERT_TRUE(main.Create());
    // btn_max has no id of its own here, so the built control takes 65537 from the table.
    EXPECT_EQ(main.FindChildByName(QStringLiteral("btn_max"))->GetID(), 65537);
    EXPECT_EQ(main.FindChildByID(2006)->GetName(), QStringLiteral("btn_addFile1"));
    SHostWnd tip(QStringLiteral("LAYOUT:XML_TIP"));
    ASSERT_TRUE(tip.Create());
    // The tip's btn_close carries its own id of 8 rather than the table's 65536, so an element's
    // own id wins over the table.
    EXPECT_EQ(tip.FindChildByName(QStringLiteral("btn_close"))->GetID(), 8);
}

}  // namespace
}  // namespace kit
