// The rows of the file list: their texts, the remove button, and the header that stays aligned
// with the columns whether or not the scroll bar shows.
#include <QAccessible>

#include "engine/entry_state.h"
#include "kit/list/item_panel.h"
#include "kit/list/listview.h"
#include "tests/ui/ui_fixture.h"
#include "ui/i18n/interface_language.h"
#include "ui/state_text.h"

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

kit::SWindow* CellOf(int position, const char* name) {
    auto* view = dynamic_cast<kit::SListView*>(Control("lv_test1"));
    view->EnsureVisible(position);
    kit::SItemPanel* row = view->GetItemPanel(position);
    return row ? row->FindChildByName(QString::fromLatin1(name)) : nullptr;
}

// What the user checks stays in view when a cell is too narrow: the new extension at the end of
// a name, the last folder of a path. The whole text is in the tool tip.
TEST_F(ListViewTest, LongNamesAndFoldersAreCutInTheMiddleWithTheWholeTextInTheTip) {
    DialogAnswerer answerer;
    const QString deep = QStringLiteral(
        "first folder with a long name/second folder with a long "
        "name/the last folder");
    const QString name = QStringLiteral(
        "a holiday photo with a very long name taken at the "
        "seaside in the summer.jpeg");
    AddThroughChooser(answerer, {files.makeFile(deep + QLatin1Char('/') + name)});
    Click("mode_2");
    TypeInto("edit_Emain", QStringLiteral("webp"));
    Pump();
    const QChar ellipsis(0x2026);
    const struct {
        const char* cell;
        QString whole;
        QString start;
        QString end;
    } cells[] = {
        {"oldfilename", name, QStringLiteral("a holiday"), QStringLiteral(".jpeg")},
        {"newfilename", name.chopped(4) + QStringLiteral("webp"), QStringLiteral("a holiday"),
         QStringLiteral(".webp")},
        {"filepath", files.pathOf(deep) + QLatin1Char('/'), files.path().left(3),
         QStringLiteral("/the last folder/")},
    };
    for (const auto& c : cells) {
        kit::SWindow* cell = CellOf(0, c.cell);
        ASSERT_NE(cell, nullptr) << c.cell;
        const QString shown = cell->ShownText();
        EXPECT_EQ(cell->GetWindowText(), c.whole) << c.cell;
        EXPECT_EQ(cell->toolTip(), c.whole) << c.cell;
        EXPECT_TRUE(shown.contains(ellipsis)) << c.cell << ": " << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(c.start)) << c.cell << ": " << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.end)) << c.cell << ": " << shown.toStdString();
    }
}

// Every state fits its cell whole in both languages at the window's first size, and says itself
// in a tool tip as the other cells do.
TEST_F(ListViewTest, EveryStateFitsItsCellInBothLanguages) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt"))});
    kit::SWindow* cell = CellOf(0, "renamestate");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->toolTip(), Rows()[0].state.trimmed());
    for (InterfaceLanguage language : {InterfaceLanguage::English, InterfaceLanguage::Chinese}) {
        ASSERT_TRUE(InstallTranslations(language));
        for (int code = 0; code <= static_cast<int>(EntryState::Restored); ++code) {
            for (bool busy : {false, true}) {
                const QString text = LookOfState(static_cast<EntryState>(code), busy).text;
                cell->SetWindowText(text);
                EXPECT_EQ(cell->ShownText(), text) << code;
            }
        }
    }
    InstallTranslations(InterfaceLanguage::Chinese);
}

// A screen reader sees the list as a table: rows that read their cells, cells, and the state's
// icon named by the state it stands for.
TEST_F(ListViewTest, TheListIsATableOfRowsWithCellsAndANamedStateIcon) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt")),
                                 files.makeFile(QStringLiteral("a.jpg"))});
    Click("mode_2");
    TypeInto("edit_Emain", QStringLiteral("png"));
    Pump();
    ASSERT_EQ(Rows()[0].state, QStringLiteral("新名称重复"));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(Control("lv_test1"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::Table);
    EXPECT_EQ(list->text(QAccessible::Name), QStringLiteral("文件列表"));
    kit::SWindow* cell = CellOf(0, "oldfilename");
    ASSERT_NE(cell, nullptr);
    QAccessibleInterface* row = QAccessible::queryAccessibleInterface(
        dynamic_cast<kit::SListView*>(Control("lv_test1"))->GetItemPanel(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::Row);
    const QString rowName = row->text(QAccessible::Name);
    for (const QString& part :
         {Rows()[0].oldName, QStringLiteral("a.png"), QStringLiteral("新名称重复")}) {
        EXPECT_TRUE(rowName.contains(part)) << rowName.toStdString();
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(cell)->role(), QAccessible::Cell);
    QAccessibleInterface* icon = QAccessible::queryAccessibleInterface(CellOf(0, "rename_img"));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->role(), QAccessible::Graphic);
    EXPECT_EQ(icon->text(QAccessible::Name), QStringLiteral("新名称重复"));
}

// The same list through the table interfaces a screen reader walks: the header's columns, each
// cell's row, column and column header, the current row as the selected one, and the children
// in the order the coordinates give (headers, then the rows in view). Rows out of view have no
// cells but still count.
TEST_F(ListViewTest, TheListIsAFullTableWithColumnHeadersAndCellCoordinates) {
    DialogAnswerer answerer;
    QStringList paths;
    for (int i = 0; i < 30; ++i) {
        paths << files.makeFile(QStringLiteral("file%1.txt").arg(i, 2, 10, QLatin1Char('0')));
    }
    paths << files.makeFile(QStringLiteral("file01.jpg"));  // row 1's new name twice
    AddThroughChooser(answerer, paths);
    Click("mode_2");
    TypeInto("edit_Emain", QStringLiteral("png"));
    Pump();
    auto* view = dynamic_cast<kit::SListView*>(Control("lv_test1"));
    ASSERT_NE(view, nullptr);
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    ASSERT_NE(list, nullptr);
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 31);

    const std::vector<RowView> rows = Rows();  // scrolls each row into view
    ASSERT_GE(rows.size(), 2u);
    view->EnsureVisible(0);
    Pump();
    struct Column {
        const char* header;
        QString RowView::*text;  // what the cell reads; the last two: below
    };
    const Column columns[] = {
        {"原文件名", &RowView::oldName},
        {"预览新文件名", &RowView::newName},
        {"文件位置", &RowView::folder},
        {"执行状态", nullptr},
        {"操作", nullptr},
    };
    ASSERT_EQ(table->columnCount(), static_cast<int>(std::size(columns)));
    for (int c = 0; c < table->columnCount(); ++c) {
        const QString header = QString::fromUtf8(columns[c].header);
        EXPECT_EQ(table->columnDescription(c), header);
        EXPECT_EQ(list->child(c)->role(), QAccessible::ColumnHeader);
        EXPECT_EQ(list->child(c)->text(QAccessible::Name), header);

        QAccessibleInterface* cell = table->cellAt(1, c);
        ASSERT_NE(cell, nullptr) << c;
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        QAccessibleTableCellInterface* coordinates = cell->tableCellInterface();
        ASSERT_NE(coordinates, nullptr);
        EXPECT_EQ(coordinates->rowIndex(), 1);
        EXPECT_EQ(coordinates->columnIndex(), c);
        EXPECT_EQ(coordinates->table(), list);
        EXPECT_EQ(cell->parent(), list);
        const QList<QAccessibleInterface*> headers = coordinates->columnHeaderCells();
        ASSERT_EQ(headers.size(), 1);
        EXPECT_EQ(headers[0]->text(QAccessible::Name), header);
        // The table's children are the headers, then the rows in view, row by row.
        const int index = list->indexOfChild(cell);
        EXPECT_EQ(index, (1 + 1) * table->columnCount() + c);
        EXPECT_EQ(list->child(index), cell);
        if (columns[c].text) {
            EXPECT_EQ(cell->text(QAccessible::Name), (rows[1].*columns[c].text).trimmed()) << c;
        }
    }
    // The state's cell reads the state once, though its icon and its text both say it; the
    // remove button's cell reads the button's name.
    ASSERT_EQ(rows[1].state, QStringLiteral("新名称重复"));
    EXPECT_EQ(table->cellAt(1, 3)->text(QAccessible::Name), QStringLiteral("新名称重复"));
    EXPECT_EQ(table->cellAt(1, 4)->text(QAccessible::Name), QStringLiteral("从列表中移除"));
    EXPECT_EQ(table->cellAt(30, 0), nullptr);  // out of view
    EXPECT_EQ(table->cellAt(31, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, 5), nullptr);

    // The current row is the selected one, through either side.
    EXPECT_TRUE(table->selectRow(1));
    EXPECT_EQ(view->GetSel(), 1);
    EXPECT_EQ(table->selectedRows(), QList<int>{1});
    EXPECT_TRUE(table->cellAt(1, 2)->tableCellInterface()->isSelected());
    EXPECT_TRUE(table->cellAt(1, 2)->state().selected);
    EXPECT_FALSE(table->cellAt(0, 2)->state().selected);
    EXPECT_EQ(table->selectedCellCount(), table->columnCount());
    EXPECT_TRUE(table->unselectRow(1));
    EXPECT_TRUE(table->selectedRows().isEmpty());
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
