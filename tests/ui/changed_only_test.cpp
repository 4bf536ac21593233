// "只显示有变化的文件" and the marked new names: the switch hides the rows whose name stays,
// while the counts, a row's removal and the run still take the real entries.
#include <QAccessible>

#include "kit/controls/text.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

using ChangedOnlyTest = MainWindowTest;

QStringList OldNamesShown() {
    QStringList names;
    for (const RowView& row : Rows()) {
        names << row.oldName;
    }
    return names;
}

// The marked runs of the new name in the row at position.
std::vector<kit::TextSpan> MarksOfRow(int position) {
    auto* view = dynamic_cast<kit::SListView*>(Control("lv_test1"));
    if (!view) {
        return {};
    }
    view->EnsureVisible(position);
    kit::SItemPanel* row = view->GetItemPanel(position);
    auto* newName =
        row ? dynamic_cast<kit::SStatic*>(row->FindChildByName(QStringLiteral("newfilename")))
            : nullptr;
    return newName ? newName->MarkedSpans() : std::vector<kit::TextSpan>{};
}

TEST_F(ChangedOnlyTest, HidesUnchangedRowsWhileCountsRemovalAndTheRunTakeEveryEntry) {
    DialogAnswerer answerer;
    AddThroughChooser(
        answerer,
        {files.makeFile(QStringLiteral("a1.txt")), files.makeFile(QStringLiteral("keep.txt")),
         files.makeFile(QStringLiteral("a2.txt")), files.makeFile(QStringLiteral("zz.txt"))});
    Click("btn_replace");
    TypeInto("edit_RItop", QStringLiteral("a"));
    TypeInto("edit_RIbot", QStringLiteral("A"));
    ASSERT_EQ(Rows().size(), 4u);
    EXPECT_EQ(MarksOfRow(0), (std::vector<kit::TextSpan>{{0, 1}})) << "A1.txt: the A";
    EXPECT_TRUE(MarksOfRow(1).empty()) << "keep.txt stays";

    QAccessibleInterface* accessible =
        QAccessible::queryAccessibleInterface(Control("check_changedOnly"));
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("只显示有变化的文件"));

    Click("check_changedOnly");
    EXPECT_TRUE(IsChecked("check_changedOnly"));
    EXPECT_EQ(OldNamesShown(), (QStringList{QStringLiteral("a1.txt"), QStringLiteral("a2.txt")}));
    EXPECT_EQ(MarksOfRow(1), (std::vector<kit::TextSpan>{{0, 1}}));
    // A rule that changes more names brings their rows in.
    ClearEdit("edit_RItop");
    TypeInto("edit_RItop", QStringLiteral("e"));
    EXPECT_EQ(OldNamesShown(), (QStringList{QStringLiteral("keep.txt")}));
    ClearEdit("edit_RItop");
    TypeInto("edit_RItop", QStringLiteral("a"));
    ASSERT_EQ(OldNamesShown(), (QStringList{QStringLiteral("a1.txt"), QStringLiteral("a2.txt")}));

    // The second row shown is the list's third entry: that one goes.
    ClickRemove(1);
    Pump();
    EXPECT_EQ(dlg().FileList().count(), 3);
    EXPECT_EQ(OldNamesShown(), (QStringList{QStringLiteral("a1.txt")}));

    // The run renames every entry and counts them all; what it renamed stays in view.
    ASSERT_TRUE(RenameAndWait(answerer));
    ASSERT_FALSE(answerer.tips().empty());
    EXPECT_EQ(answerer.tips().back().lines.value(0), QStringLiteral("文件总数：3个文件"));
    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("A1.txt"), QStringLiteral("a2.txt"),
                                         QStringLiteral("keep.txt"), QStringLiteral("zz.txt")}));
    const std::vector<RowView> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].oldName, QStringLiteral("A1.txt"));
    EXPECT_EQ(rows[0].state, QStringLiteral("重命名成功"));

    Click("check_changedOnly");
    EXPECT_FALSE(IsChecked("check_changedOnly"));
    EXPECT_EQ(Rows().size(), 3u);
}

}  // namespace
}  // namespace qm::test
