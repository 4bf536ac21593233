// Sorting the list by clicking the header's "原文件名" and "文件位置" cells.
#include "kit/list/sort_header.h"
#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

using ListSortTest = MainWindowTest;
using Mark = kit::SSortHeaderCell::SortMark;

Mark MarkOf(const char* name) {
    auto* cell = dynamic_cast<kit::SSortHeaderCell*>(Control(name));
    return cell ? cell->GetSortMark() : Mark::None;
}

// Each row as "folder/old name -> new name", relative to root.
QStringList RowsBelow(const QString& root) {
    QStringList rows;
    for (const RowView& row : Rows()) {
        QString folder = row.folder.mid(root.size() + 1);
        rows << folder + row.oldName + QStringLiteral(" -> ") + row.newName;
    }
    return rows;
}

TEST_F(ListSortTest, HeaderClicksSortByNameOrFolderReverseOnASecondClickAndRenumber) {
    DialogAnswerer answerer;
    // Chosen files keep the order they are chosen in.
    AddThroughChooser(
        answerer,
        {files.makeFile(QStringLiteral("f/b10.txt")), files.makeFile(QStringLiteral("g/a2.txt")),
         files.makeFile(QStringLiteral("f/A10.txt")), files.makeFile(QStringLiteral("g/b9.txt"))});
    const QString root = files.path();
    EXPECT_EQ(RowsBelow(root), (QStringList{"f/b10.txt -> 0.txt", "g/a2.txt -> 1.txt",
                                            "f/A10.txt -> 2.txt", "g/b9.txt -> 3.txt"}));
    EXPECT_EQ(MarkOf("filename"), Mark::None);
    EXPECT_EQ(MarkOf("filefolder"), Mark::None);

    struct Step {
        const char* click;
        Mark nameMark;
        Mark folderMark;
        QStringList rows;
    };
    const Step steps[] = {
        {"filename",
         Mark::Ascending,
         Mark::None,
         {"g/a2.txt -> 0.txt", "f/A10.txt -> 1.txt", "g/b9.txt -> 2.txt", "f/b10.txt -> 3.txt"}},
        {"filename",
         Mark::Descending,
         Mark::None,
         {"f/b10.txt -> 0.txt", "g/b9.txt -> 1.txt", "f/A10.txt -> 2.txt", "g/a2.txt -> 3.txt"}},
        {"filefolder",
         Mark::None,
         Mark::Ascending,
         {"f/A10.txt -> 0.txt", "f/b10.txt -> 1.txt", "g/a2.txt -> 2.txt", "g/b9.txt -> 3.txt"}},
        {"filefolder",
         Mark::None,
         Mark::Descending,
         {"g/b9.txt -> 0.txt", "g/a2.txt -> 1.txt", "f/b10.txt -> 2.txt", "f/A10.txt -> 3.txt"}},
        {"filename",
         Mark::Ascending,
         Mark::None,
         {"g/a2.txt -> 0.txt", "f/A10.txt -> 1.txt", "g/b9.txt -> 2.txt", "f/b10.txt -> 3.txt"}},
    };
    for (const Step& step : steps) {
        Click(step.click);
        SCOPED_TRACE(step.click);
        EXPECT_EQ(MarkOf("filename"), step.nameMark);
        EXPECT_EQ(MarkOf("filefolder"), step.folderMark);
        EXPECT_EQ(RowsBelow(root), step.rows);
    }

    // Files added afterwards are appended, so the list is no longer in the marked order.
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("f/0.txt"))});
    EXPECT_EQ(MarkOf("filename"), Mark::None);
    EXPECT_EQ(RowsBelow(root).last(), QStringLiteral("f/0.txt -> 4.txt"));
}

// The conflict check follows the sorted order: 1, 2, 3 chosen as 3, 2, 1 and sorted by name
// are renamed 0, 1, 2 without a conflict question.
TEST_F(ListSortTest, RenamingAfterASortAsksNoConflictQuestion) {
    DialogAnswerer answerer;
    answerer.chooser = [](const SeenTip&) { return QStringLiteral("btn_dir_ok"); };
    QStringList chosen;
    for (const char* name : {"3", "2", "1"}) {
        chosen << files.makeFile(QString::fromLatin1(name));
    }
    AddThroughChooser(answerer, chosen);
    Click("filename");
    ASSERT_EQ(OldNames(), (QStringList{"1", "2", "3"}));
    const size_t before = answerer.tips().size();
    ASSERT_TRUE(RenameAndWait(answerer));
    ASSERT_EQ(answerer.tips().size(), before + 1) << "only the summary";
    EXPECT_EQ(answerer.tips().back().lines[1], QStringLiteral("3个文件重命名成功!"));
}

}  // namespace
}  // namespace qm::test
