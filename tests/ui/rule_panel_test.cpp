// The rule panel, state by state, and which of its changes clear the rows' states.
#include "kit/controls/combobox.h"
#include "tests/ui/ui_fixture.h"
#include "ui/rule_radios.h"

namespace qm::test {
namespace {

using RulePanelTest = MainWindowTest;

// The rows' new names, in order.
QStringList NewNames() {
    QStringList names;
    for (const RowView& row : Rows()) {
        names << row.newName;
    }
    return names;
}

QStringList States() {
    QStringList states;
    for (const RowView& row : Rows()) {
        states << row.state;
    }
    return states;
}

// Typing into the prefix first shows that pressing replace empties the template fields as well as
// disabling them; mode_4 is the scope the replace button picks when no other scope is chosen.
TEST_F(RulePanelTest, ReplaceStateDisablesTheTemplateAndSelectsTheNameScope) {
    TypeInto("edit_Fprefix", QStringLiteral("p"));
    Click("btn_replace");
    EXPECT_TRUE(IsChecked("btn_replace"));
    EXPECT_FALSE(IsChecked("btn_insert"));
    EXPECT_TRUE(IsChecked("mode_4"));
    // Only mode_4 may be on among the listed scope radios, so replace's default scope cannot
    // silently combine with another.
    for (const char* radio : {"mode_1", "mode_2", "mode_3", "mode_5", "mode_6", "mode_7"}) {
        EXPECT_FALSE(IsChecked(radio)) << radio;
    }
    // Each of the four template fields is disabled and empty, so the "p" typed above is gone
    // rather than merely greyed out.
    for (const char* edit : {"edit_Fprefix", "edit_Fmain", "edit_Fdigits", "edit_Fsuffix"}) {
        EXPECT_FALSE(IsEnabled(edit)) << edit;
        EXPECT_TRUE(TextOf(edit).isEmpty()) << edit;
    }
    EXPECT_TRUE(IsEnabled("edit_RItop"));
    EXPECT_TRUE(IsEnabled("edit_RIbot"));
    EXPECT_EQ(TextOf("text_RItop"), QStringLiteral("查找内容:"));
    EXPECT_EQ(TextOf("text_RIbot"), QStringLiteral("替换内容:"));
    EXPECT_TRUE(IsShown("window_replace"));
    EXPECT_FALSE(IsShown("window_insert"));

    // A second press keeps what was typed; a chosen scope stays chosen.
    TypeInto("edit_RItop", QStringLiteral("旧"));
    TypeInto("edit_RIbot", QStringLiteral("new1"));
    // Picking mode_6 and then pressing replace again checks that the second press keeps the scope
    // and the typed text, instead of resetting to mode_4 and empty fields.
    Click("mode_6");
    Click("btn_replace");
    EXPECT_EQ(TextOf("edit_RItop"), QStringLiteral("旧"));
    EXPECT_EQ(TextOf("edit_RIbot"), QStringLiteral("new1"));
    EXPECT_TRUE(IsChecked("mode_6"));
    EXPECT_FALSE(IsChecked("mode_4"));
}

// "abc" is typed into the replace layout's find field so the test can show that switching to
// insert empties it.
TEST_F(RulePanelTest, InsertAfterReplaceSwitchesLabelsEmptiesFieldsAndTakesDigitsOnly) {
    Click("btn_replace");
    TypeInto("edit_RItop", QStringLiteral("abc"));
    Click("btn_insert");
    EXPECT_TRUE(IsChecked("btn_insert"));
    EXPECT_FALSE(IsChecked("btn_replace"));
    EXPECT_EQ(TextOf("text_RItop"), QStringLiteral("插入的字符:"));
    EXPECT_EQ(TextOf("text_RIbot"), QStringLiteral("插入的位置：插入第"));
    EXPECT_TRUE(IsShown("text_Insert"));
    EXPECT_TRUE(TextOf("edit_RItop").isEmpty());
    EXPECT_FALSE(IsShown("window_replace"));
    EXPECT_TRUE(IsShown("window_insert"));
    for (const char* radio : {"mode_1", "mode_4", "mode_5", "mode_6", "mode_7", "mode_8"}) {
        EXPECT_FALSE(IsChecked(radio)) << radio;
    }
    // The position field keeps only digits: "a1b2" becomes "12".
    TypeInto("edit_RIbot", QStringLiteral("a1b2"));
    EXPECT_EQ(TextOf("edit_RIbot"), QStringLiteral("12"));

    // Back to replace: the labels return and the bottom field takes any text again.
    Click("btn_replace");
    EXPECT_EQ(TextOf("text_RItop"), QStringLiteral("查找内容:"));
    EXPECT_FALSE(IsShown("text_Insert"));
    // The "12" left from the insert layout is gone, and "x-1" below passes unfiltered, which shows
    // the digit filter belongs to the insert layout only.
    EXPECT_TRUE(TextOf("edit_RIbot").isEmpty());
    TypeInto("edit_RIbot", QStringLiteral("x-1"));
    EXPECT_EQ(TextOf("edit_RIbot"), QStringLiteral("x-1"));
}

// A typed position and the mode_7 or mode_8 radios are alternatives: typing "3" unchecks mode_7,
// and picking mode_8 empties the typed position.
TEST_F(RulePanelTest, TypedPositionAndHeadOrTailExcludeEachOther) {
    Click("btn_insert");
    Click("mode_7");
    EXPECT_TRUE(IsChecked("mode_7"));
    EXPECT_TRUE(IsChecked("btn_insert"));
    TypeInto("edit_RIbot", QStringLiteral("3"));
    EXPECT_FALSE(IsChecked("mode_7"));
    EXPECT_FALSE(IsChecked("mode_8"));
    Click("mode_8");
    EXPECT_TRUE(IsChecked("mode_8"));
    EXPECT_TRUE(TextOf("edit_RIbot").isEmpty());
}

TEST_F(RulePanelTest, RenameModesShowTheirGroupsAndRestoreTheWidth) {
    Click("btn_replace");
    TypeInto("edit_RItop", QStringLiteral("a"));
    // Picking mode_1 leaves the replace layout: the replace button and mode_4 turn off, the find
    // field is emptied and disabled, the template fields open, and the digit count starts at "1".
    Click("mode_1");
    EXPECT_TRUE(IsChecked("mode_1"));
    EXPECT_FALSE(IsChecked("mode_4"));
    EXPECT_FALSE(IsChecked("btn_replace"));
    EXPECT_FALSE(IsEnabled("edit_RItop"));
    EXPECT_TRUE(TextOf("edit_RItop").isEmpty());
    EXPECT_TRUE(IsEnabled("edit_Fprefix"));
    EXPECT_EQ(TextOf("edit_Fdigits"), QStringLiteral("1"));
    EXPECT_TRUE(IsShown("F_window"));
    EXPECT_FALSE(IsShown("E_window"));

    // mode_2 swaps the template group for the extension group, and mode_3 shows both groups.
    Click("mode_2");
    EXPECT_FALSE(IsShown("F_window"));
    EXPECT_TRUE(IsShown("E_window"));
    EXPECT_TRUE(IsEnabled("edit_Emain"));
    Click("mode_3");
    EXPECT_TRUE(IsShown("F_window"));
    EXPECT_TRUE(IsShown("E_window"));
    // The replace row stays where it was: the mode radios leave it alone.
    EXPECT_TRUE(IsShown("window_replace"));
}

// The preview changes with each edit, with no button pressed in between.
TEST_F(RulePanelTest, EveryRuleChangeIsPreviewedAtOnce) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.b.txt")),
                                 files.makeFile(QStringLiteral("photo.jpg")),
                                 files.makeFile(QStringLiteral("README"))});
    // The default template numbers rows from 0 and keeps the text after the last dot, so "a.b.txt"
    // becomes "0.txt" and "README", which has no dot, becomes just "2".
    EXPECT_EQ(NewNames(),
              (QStringList{QStringLiteral("0.txt"), QStringLiteral("1.jpg"), QStringLiteral("2")}));
    TypeInto("edit_Fprefix", QStringLiteral("图_"));
    ClearEdit("edit_Fdigits");
    // With 3 digits the numbers are zero-padded: 0 becomes "000".
    TypeInto("edit_Fdigits", QStringLiteral("3"));
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("图_000.txt"), QStringLiteral("图_001.jpg"),
                                       QStringLiteral("图_002")}));
    Click("mode_2");
    // Under mode_2 only the extension is replaced, so "a.b.txt" keeps "a.b" and gets "png".
    TypeInto("edit_Emain", QStringLiteral("png"));
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("a.b.png"), QStringLiteral("photo.png"),
                                       QStringLiteral("README.png")}));
    // Case index 1 reaches only the new extension here: "a.b" and "photo" keep their letters while
    // "png" becomes "PNG".
    ChooseCase(1);
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("a.b.PNG"), QStringLiteral("photo.PNG"),
                                       QStringLiteral("README.PNG")}));
    // The case is reset first so that it does not mix into the replace and insert results below.
    ChooseCase(0);
    Click("btn_replace");
    Click("mode_6");
    TypeInto("edit_RItop", QStringLiteral("."));
    // Every dot goes, the extension's too: the new extension follows the name directly.
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("abtxt"), QStringLiteral("photojpg"),
                                       QStringLiteral("README")}));
    // Switching to insert empties the top field, which is why "_v2" is typed into an empty field;
    // mode_8 puts it after the name and before the extension, so "a.b.txt" becomes "a.b_v2.txt".
    Click("btn_insert");
    Click("mode_8");
    TypeInto("edit_RItop", QStringLiteral("_v2"));
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("a.b_v2.txt"), QStringLiteral("photo_v2.jpg"),
                                       QStringLiteral("README_v2")}));
}

// Changing the rule resets each row's state to pending, while edits that leave the rule as it was
// keep the state.
TEST_F(RulePanelTest, OnlyTheChangesThatAlterTheRuleClearTheStates) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("one.txt")),
                                 files.makeFile(QStringLiteral("two.txt"))});
    Click("btn_insert");
    TypeInto("edit_RItop", QStringLiteral("x"));
    TypeInto("edit_RIbot", QStringLiteral("1"));
    // Inserting "x" at position 1 puts it before the first character, so "one.txt" becomes
    // "xone.txt".
    ASSERT_TRUE(RenameAndWait(answerer));
    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("xone.txt"), QStringLiteral("xtwo.txt")}));
    // The run emptied the position, so that the insertion is not applied twice.
    EXPECT_TRUE(TextOf("edit_RIbot").isEmpty());
    const QStringList renamed{QStringLiteral("重命名成功"), QStringLiteral("重命名成功")};
    EXPECT_EQ(States(), renamed);
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("xone.txt"), QStringLiteral("xtwo.txt")}));

    // Insert layout without a position: typing the text keeps the states.
    TypeInto("edit_RItop", QStringLiteral("y"));
    EXPECT_EQ(States(), renamed);
    // A typed position is a new rule.
    TypeInto("edit_RIbot", QStringLiteral("2"));
    const QStringList pending{QStringLiteral(" 待操作"), QStringLiteral(" 待操作")};
    EXPECT_EQ(States(), pending);
    EXPECT_EQ(NewNames(),
              (QStringList{QStringLiteral("xxyone.txt"), QStringLiteral("xxytwo.txt")}));

    ASSERT_TRUE(RenameAndWait(answerer));
    EXPECT_EQ(States(), renamed);
    // A case conversion is a new rule; it leaves these lower-case names as they are.
    ChooseCase(2);
    const QStringList unchanged{QStringLiteral("无需更改"), QStringLiteral("无需更改")};
    EXPECT_EQ(States(), unchanged);
}

// Radios are checked in index order and the first set one wins: none set gives InsertAtPosition,
// index 7 alone gives InsertAtTail, adding 3 gives ReplaceInName, and adding 0 gives NameTemplate.
TEST(RuleRadios, OperationFollowsTheFirstSelectedRadio) {
    std::array<bool, kRuleRadioCount> radios{};
    EXPECT_EQ(OperationFromRadios(radios), RenameOperation::InsertAtPosition);
    radios[7] = true;
    EXPECT_EQ(OperationFromRadios(radios), RenameOperation::InsertAtTail);
    radios[3] = true;
    EXPECT_EQ(OperationFromRadios(radios), RenameOperation::ReplaceInName);
    radios[0] = true;
    EXPECT_EQ(OperationFromRadios(radios), RenameOperation::NameTemplate);
}

// Indices outside the known items, such as -1 or 6 for the case list and 6 for the conversion
// list, fall back to None instead of failing.
TEST(RuleRadios, CaseModesFollowTheComboIndex) {
    EXPECT_EQ(CaseModeFromIndex(0), CaseMode::None);
    EXPECT_EQ(CaseModeFromIndex(3), CaseMode::FirstUpper);
    EXPECT_EQ(CaseModeFromIndex(4), CaseMode::FirstLower);
    EXPECT_EQ(CaseModeFromIndex(5), CaseMode::Title);
    EXPECT_EQ(CaseModeFromIndex(-1), CaseMode::None);
    EXPECT_EQ(CaseModeFromIndex(6), CaseMode::None);
    EXPECT_EQ(ConversionFromIndex(1), CharConversion::Pinyin);
    EXPECT_EQ(ConversionFromIndex(5), CharConversion::StripAccents);
    EXPECT_EQ(ConversionFromIndex(6), CharConversion::None);
}

// The 字符转换 choice converts the names before the letter case, as the command line's
// --convert does; 每个单词首字母大写 is the case list's last item.
TEST_F(RulePanelTest, CharacterConversionAndTitleCaseArePreviewed) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("中文文件名.txt")),
                                 files.makeFile(QStringLiteral("hello wORLD.txt"))});
    // Replace with an empty find field leaves the names as they are, so only the conversion and
    // the case show in the results.
    Click("btn_replace");
    auto* convert = dynamic_cast<kit::SComboBox*>(Control("com_convert"));
    ASSERT_NE(convert, nullptr);
    struct Step {
        int conversion;
        int letterCase;
        QStringList names;
    };
    // Each step sets a conversion index and a case index. In the second step, case 1 upper-cases
    // the first step's converted output, which shows that conversion runs before case.
    const Step steps[] = {
        {1, 0, {QStringLiteral("ZhongWenWenJianMing.txt"), QStringLiteral("hello wORLD.txt")}},
        {1, 1, {QStringLiteral("ZHONGWENWENJIANMING.txt"), QStringLiteral("HELLO WORLD.txt")}},
        {2, 5, {QStringLiteral("中文文件名.txt"), QStringLiteral("Hello World.txt")}},
        {0, 0, {QStringLiteral("中文文件名.txt"), QStringLiteral("hello wORLD.txt")}},
    };
    for (const Step& step : steps) {
        // The trace packs both indices into one number, so the step {2, 5} is reported as 25.
        SCOPED_TRACE(step.conversion * 10 + step.letterCase);
        convert->SetCurSel(step.conversion, true);
        ChooseCase(step.letterCase);
        EXPECT_EQ(NewNames(), step.names);
    }
}

}  // namespace
}  // namespace qm::test
