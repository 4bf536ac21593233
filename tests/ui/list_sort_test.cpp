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

}  // namespace
}  // namespace qm::test
