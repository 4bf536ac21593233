// Steps in the window: "添加步骤" keeps the panel's rule and empties the panel, the band above
// the list shows the steps, its buttons move and remove them, and the preview and the run
// apply the steps in order, then the panel's rule.
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

using StepsPanelTest = MainWindowTest;

QStringList NewNames() {
    QStringList names;
    for (const RowView& row : Rows()) {
        names << row.newName;
    }
    return names;
}

kit::SWindow* StepControl(int position, const char* name) {
    auto* view = dynamic_cast<kit::SListView*>(Control("lv_steps"));
    if (!view) {
        return nullptr;
    }
    view->EnsureVisible(position);
    kit::SItemPanel* row = view->GetItemPanel(position);
    return row ? row->FindChildByName(QString::fromLatin1(name)) : nullptr;
}

QStringList Summaries() {
    QStringList texts;
    for (int i = 0; i < static_cast<int>(GetMainDlg().Steps().size()); ++i) {
        kit::SWindow* summary = StepControl(i, "step_summary");
        texts << (summary ? summary->GetWindowText() : QStringLiteral("<none>"));
    }
    return texts;
}

TEST_F(StepsPanelTest, StepsAreKeptMovedRemovedAndAppliedInOrder) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("IMG_1.JPG")),
                                 files.makeFile(QStringLiteral("IMG_2.jpg"))});
    EXPECT_FALSE(IsShown("steps_band"));

    // A panel that changes nothing is no step.
    Click("btn_replace");
    Click("btn_add_step");
    EXPECT_TRUE(dlg().Steps().empty());

    TypeInto("edit_RItop", QStringLiteral("IMG"));
    TypeInto("edit_RIbot", QStringLiteral("Trip"));
    Click("btn_add_step");
    ASSERT_EQ(dlg().Steps().size(), 1u);
    EXPECT_TRUE(IsShown("steps_band"));
    // The panel is empty for the next rule, and the names stay as the step makes them.
    EXPECT_TRUE(TextOf("edit_RItop").isEmpty());
    EXPECT_FALSE(IsChecked("mode_4"));
    EXPECT_FALSE(IsChecked("btn_replace"));
    EXPECT_EQ(NewNames(),
              (QStringList{QStringLiteral("Trip_1.JPG"), QStringLiteral("Trip_2.jpg")}));

    ChooseCase(2);
    Click("btn_add_step");
    Click("btn_insert");
    Click("mode_7");
    TypeInto("edit_RItop", QStringLiteral("x-"));
    EXPECT_EQ(NewNames(),
              (QStringList{QStringLiteral("x-trip_1.JPG"), QStringLiteral("x-trip_2.jpg")}));
    EXPECT_EQ(Summaries(), (QStringList{QStringLiteral("替换 \"IMG\" → \"Trip\""),
                                        QStringLiteral("大小写：全部小写")}));

    // The letter case first: the replacement then finds no "IMG".
    EXPECT_FALSE(StepControl(0, "btn_step_up")->isEnabled());
    ClickWidget(StepControl(1, "btn_step_up"));
    EXPECT_EQ(Summaries(), (QStringList{QStringLiteral("大小写：全部小写"),
                                        QStringLiteral("替换 \"IMG\" → \"Trip\"")}));
    EXPECT_EQ(NewNames(),
              (QStringList{QStringLiteral("x-img_1.JPG"), QStringLiteral("x-img_2.jpg")}));
    ClickWidget(StepControl(0, "btn_step_down"));
    EXPECT_EQ(NewNames(),
              (QStringList{QStringLiteral("x-trip_1.JPG"), QStringLiteral("x-trip_2.jpg")}));
    ClickWidget(StepControl(1, "btn_step_remove"));
    EXPECT_EQ(NewNames(),
              (QStringList{QStringLiteral("x-Trip_1.JPG"), QStringLiteral("x-Trip_2.jpg")}));
    // Screen readers hear what each button does.
    EXPECT_EQ(StepControl(0, "btn_step_remove")->accessibleName(), QStringLiteral("删除步骤"));

    // The run gives the files the names shown.
    ASSERT_TRUE(RenameAndWait(answerer));
    EXPECT_EQ(files.list(),
              (QStringList{QStringLiteral("x-Trip_1.JPG"), QStringLiteral("x-Trip_2.jpg")}));

    // A step whose pattern cannot be used leaves every name as it is, and says which step.
    RuleSet broken;
    broken.operation = RenameOperation::ReplaceInName;
    broken.topText = L"(";
    broken.regex = true;
    dlg().SetSteps({broken});
    EXPECT_EQ(NewNames(),
              (QStringList{QStringLiteral("x-Trip_1.JPG"), QStringLiteral("x-Trip_2.jpg")}));
    EXPECT_TRUE(TextOf("text_regexError").startsWith(QStringLiteral("步骤 1：")))
        << TextOf("text_regexError").toStdString();

    dlg().SetSteps({});
    EXPECT_FALSE(IsShown("steps_band"));
}

}  // namespace
}  // namespace qm::test
