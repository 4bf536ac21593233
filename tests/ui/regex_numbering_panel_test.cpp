// The panel's regular expression switch, numbering start, step and per-folder switch: what the
// user types is previewed at once, and a rule that cannot be used says why under its fields
// and leaves every name as it was.
#include <QAccessible>
#include <QTest>

#include "kit/controls/window.h"
#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

using RegexNumberingPanelTest = MainWindowTest;

QStringList NewNames() {
    QStringList names;
    for (const RowView& row : Rows()) {
        names << row.newName;
    }
    return names;
}

TEST_F(RegexNumberingPanelTest, StartStepAndPerFolderNumberTheRows) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a/one.txt")),
                                 files.makeFile(QStringLiteral("a/two.txt")),
                                 files.makeFile(QStringLiteral("b/three.txt"))});
    EXPECT_EQ(TextOf("edit_Fstart"), QStringLiteral("0"));
    EXPECT_EQ(TextOf("edit_Fstep"), QStringLiteral("1"));
    ClearEdit("edit_Fstart");
    TypeInto("edit_Fstart", QStringLiteral("8"));
    ClearEdit("edit_Fstep");
    TypeInto("edit_Fstep", QStringLiteral("2"));
    // The width grows as the numbers outgrow it.
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("8.txt"), QStringLiteral("10.txt"),
                                       QStringLiteral("12.txt")}));
    Click("check_perFolder");
    EXPECT_TRUE(IsChecked("check_perFolder"));
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("8.txt"), QStringLiteral("10.txt"),
                                       QStringLiteral("8.txt")}));
    // A second click turns the switch off again.
    Click("check_perFolder");
    EXPECT_FALSE(IsChecked("check_perFolder"));
    ClearEdit("edit_Fstart");
    TypeInto("edit_Fstart", QStringLiteral("-1"));
    EXPECT_EQ(TextOf("text_numberingError"), QStringLiteral("起始须为0到999999999的整数"));
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("one.txt"), QStringLiteral("two.txt"),
                                       QStringLiteral("three.txt")}));
    ClearEdit("edit_Fstart");
    EXPECT_TRUE(TextOf("text_numberingError").isEmpty());
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("0.txt"), QStringLiteral("2.txt"),
                                       QStringLiteral("4.txt")}));
}

TEST_F(RegexNumberingPanelTest, RegexSwitchReplacesByPatternAndShowsItsError) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("img_12.jpg")),
                                 files.makeFile(QStringLiteral("note.txt"))});
    Click("btn_replace");
    EXPECT_TRUE(IsEnabled("check_regex"));
    Click("check_regex");
    EXPECT_TRUE(IsChecked("check_regex"));
    TypeInto("edit_RItop", QStringLiteral("^(\\w+)_(\\d+)$"));
    TypeInto("edit_RIbot", QStringLiteral("$2-\\U$1"));
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("12-IMG.jpg"), QStringLiteral("note.txt")}));
    TypeInto("edit_RItop", QStringLiteral("("));
    EXPECT_EQ(TextOf("text_regexError"),
              QStringLiteral("正则表达式有误：missing closing parenthesis（位置 14）"));
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("img_12.jpg"), QStringLiteral("note.txt")}));
    // Off, the same texts are found as they are: nothing holds them.
    Click("check_regex");
    EXPECT_TRUE(TextOf("text_regexError").isEmpty());
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("img_12.jpg"), QStringLiteral("note.txt")}));
    Click("btn_insert");
    EXPECT_FALSE(IsShown("check_regex"));
}

// The new controls speak as the panel's others do, and the switches turn by the keyboard.
TEST_F(RegexNumberingPanelTest, NewControlsHaveNamesAndTheSwitchesTakeTheSpaceKey) {
    const struct {
        const char* control;
        QAccessible::Role role;
        const char* name;
    } cases[] = {
        {"edit_Fstart", QAccessible::EditableText, "起始"},
        {"edit_Fstep", QAccessible::EditableText, "步长"},
        {"check_perFolder", QAccessible::RadioButton, "每个文件夹重新编号"},
        {"check_regex", QAccessible::RadioButton, "正则表达式"},
    };
    for (const auto& c : cases) {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(Control(c.control));
        ASSERT_NE(face, nullptr) << c.control;
        EXPECT_EQ(face->role(), c.role) << c.control;
        EXPECT_EQ(face->text(QAccessible::Name), QString::fromUtf8(c.name)) << c.control;
        EXPECT_NE(Control(c.control)->focusPolicy() & Qt::TabFocus, 0) << c.control;
    }
    kit::SWindow* perFolder = Control("check_perFolder");
    perFolder->setFocus(Qt::TabFocusReason);
    QTest::keyClick(perFolder, Qt::Key_Space);
    EXPECT_TRUE(IsChecked("check_perFolder"));
    QTest::keyClick(perFolder, Qt::Key_Space);
    EXPECT_FALSE(IsChecked("check_perFolder"));
}

}  // namespace
}  // namespace qm::test
