// The rows of the file list: their texts, the remove button, and the header that stays aligned
// with the columns whether or not the scroll bar shows.
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

using ListViewTest = MainWindowTest;

QStringList NewNames() {
    QStringList names;
    for (const RowView& row : Rows()) {
        names << row.newName;
    }
    return names;
}

// The right edge of a control in the main window's coordinates.
int RightEdge(const QWidget* w) {
    return w->mapTo(w->window(), QPoint(w->width(), 0)).x();
}

// Whether every cell border of the header stands where the rows' border stands.
void ExpectHeaderAligned() {
    auto* view = dynamic_cast<kit::SListView*>(Control("lv_test1"));
    ASSERT_NE(view, nullptr);
    kit::SItemPanel* row = view->GetItemPanel(0);
    ASSERT_NE(row, nullptr);
    const std::vector<kit::SWindow*> rowParts = row->ChildWindows();
    ASSERT_FALSE(rowParts.empty());
    const std::vector<kit::SWindow*> rowCells = rowParts[0]->ChildWindows();
    const std::vector<kit::SWindow*> headerCells = Control("header_lv")->ChildWindows();
    ASSERT_EQ(rowCells.size(), headerCells.size());
    for (size_t i = 0; i < rowCells.size(); ++i) {
        EXPECT_EQ(RightEdge(headerCells[i]), RightEdge(rowCells[i])) << "cell " << i;
    }
}

TEST_F(ListViewTest, RowsShowNamesWithoutTheNoExtensionDotAndTheirFolders) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("README")),
                                 files.makeFile(QStringLiteral("holiday.best shots")),
                                 files.makeFile(QStringLiteral("photo.JPG"))});
    Click("mode_2");
    const std::vector<RowView> rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].oldName, QStringLiteral("README"));
    EXPECT_EQ(rows[0].oldTip, QStringLiteral("README"));
    // An empty new extension means none: the preview shows no dot.
    EXPECT_EQ(rows[0].newName, QStringLiteral("README"));
    EXPECT_EQ(rows[1].oldName, QStringLiteral("holiday.best shots"));
    EXPECT_EQ(rows[2].newName, QStringLiteral("photo"));
    EXPECT_EQ(rows[2].folder, files.path() + QLatin1Char('/'));
    // Files whose name the rules leave as it is say so; the others wait for the run.
    EXPECT_EQ(rows[0].state, QStringLiteral("无需更改"));
    EXPECT_EQ(rows[1].state, QStringLiteral("无需更改"));
    EXPECT_EQ(rows[2].state, QStringLiteral(" 待操作"));
    for (const RowView& row : rows) {
        EXPECT_TRUE(row.icon.isEmpty());
    }
}

TEST_F(ListViewTest, RemovingARowRenumbersTheRestAndTheLastRowLeadsToTheStartPage) {
    DialogAnswerer answerer;
    AddThroughChooser(
        answerer, {files.makeFile(QStringLiteral("a.txt")), files.makeFile(QStringLiteral("b.txt")),
                   files.makeFile(QStringLiteral("c.txt"))});
    TypeInto("edit_Fmain", QStringLiteral("pic"));
    ChooseCase(1);
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("PIC0.txt"), QStringLiteral("PIC1.txt"),
                                       QStringLiteral("PIC2.txt")}));
    ClickRemove(0);
    Pump();
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("PIC0.txt"), QStringLiteral("PIC1.txt")}));
    EXPECT_EQ(Rows()[0].oldName, QStringLiteral("b.txt"));
    ClickRemove(1);
    ClickRemove(0);
    Pump();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(CurrentPage(), 0);
    // The files themselves stay.
    EXPECT_EQ(files.list().size(), 3);
}

TEST_F(ListViewTest, TheHeaderFollowsTheScrollBar) {
    DialogAnswerer answerer;
    QStringList paths;
    for (int i = 0; i < 20; ++i) {
        paths << files.makeFile(QStringLiteral("file%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    }
    AddThroughChooser(answerer, paths);
    auto* view = dynamic_cast<kit::SListView*>(Control("lv_test1"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->HasScrollBar());
    EXPECT_EQ(Control("header_lv")->GetPadding().r, 13);
    ExpectHeaderAligned();

    while (view->HasScrollBar()) {
        ClickRemove(0);
        Pump();
    }
    EXPECT_EQ(Control("header_lv")->GetPadding().r, -2);
    ExpectHeaderAligned();

    // Maximised, the columns widen and stay aligned.
    Click("btn_max");
    ASSERT_TRUE(WaitFor([] { return IsShown("btn_restore"); }));
    Pump(10);
    ExpectHeaderAligned();
}

}  // namespace
}  // namespace qm::test
