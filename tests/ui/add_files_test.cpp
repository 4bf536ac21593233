// Adding files with the file and folder choosers, and clearing the list.
#include <QCheckBox>
#include <QTest>

#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

using AddFilesTest = MainWindowTest;

TEST_F(AddFilesTest, TheChooserAddsTheChosenFilesAndShowsTheList) {
    DialogAnswerer answerer;
    // Three kinds of name: one with an extension, one with no dot at all, and one that starts with
    // a dot. A chooser filter such as "*.*" could miss the last two, so all three have to reach
    // the list.
    const QString a = files.makeFile(QStringLiteral("a.txt"));
    const QString b = files.makeFile(QStringLiteral("no extension"));
    const QString c = files.makeFile(QStringLiteral(".profile"));
    AddThroughChooser(answerer, {a, b, c});
    // ASSERT rather than EXPECT, because the checks below only mean something if the chooser was
    // actually shown, and shown just once.
    ASSERT_EQ(answerer.fileDialogsSeen(), 1);
    // One file type that matches every file, names without a dot included.
    EXPECT_EQ(answerer.fileDialogFilters(), QStringList{QStringLiteral("ALL (*)")});
    // Page 1 is the list page, which opens once files are listed. A cancelled chooser or a folder
    // with no files stays on page 0.
    EXPECT_EQ(CurrentPage(), 1);
    // The rows keep the order the files were chosen in, not a sorted order. Sorted, ".profile"
    // would come first.
    EXPECT_EQ(OldNames(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("no extension"),
                                       QStringLiteral(".profile")}));
    // A row's folder ends with a slash, so the folder plus the old name gives the full path.
    EXPECT_EQ(Rows()[0].folder, files.path() + QLatin1Char('/'));

    // The same files again: the duplicates go, the list stays as it was.
    AddThroughChooser(answerer, {c, a});
    // Three rows, not five: both re-chosen files are dropped as duplicates, and nothing new is
    // added.
    EXPECT_EQ(OldNames().size(), 3);
}

TEST_F(AddFilesTest, ACancelledChooserAddsNothingAndKeepsThePage) {
    DialogAnswerer answerer;
    // The next file dialog the answerer meets is dismissed as cancelled, as if the user closed it.
    answerer.queueFileCancel();
    Click("btn_addFile1");
    // The chooser is answered through queued events, so the loop has to run before the page and
    // rows are read.
    Pump();
    EXPECT_EQ(answerer.fileDialogsSeen(), 1);
    EXPECT_EQ(CurrentPage(), 0);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(AddFilesTest, SeveralFoldersAtOnceAddEveryFileBelowEachInTheScansOrder) {
    DialogAnswerer answerer;
    files.makeFile(QStringLiteral("first/a.txt"));
    // b10 and b9 check natural order. Plain string order puts "b10" before "b9", because '1' sorts
    // before '9'. Natural order compares 10 with 9 as numbers, so b9 comes first.
    files.makeFile(QStringLiteral("first/sub/b10.txt"));
    files.makeFile(QStringLiteral("first/sub/b9.txt"));
    files.makeFile(QStringLiteral("first/sub/deeper/c.txt"));
    files.makeFile(QStringLiteral("second/d.txt"));
    answerer.queueFileChoice(
        {files.pathOf(QStringLiteral("first")), files.pathOf(QStringLiteral("second"))});
    Click("btn_addFolder");
    // Folders are scanned in the background. Waiting for IsAddingFolders to turn false, and
    // asserting on it, keeps a timed-out scan from being checked against a half-filled list.
    ASSERT_TRUE(WaitFor([this] { return !dlg().IsAddingFolders(); }));
    ASSERT_EQ(answerer.fileDialogsSeen(), 1);
    // Folder by folder, subfolders first, each in natural order.
    EXPECT_EQ(OldNames(), (QStringList{QStringLiteral("c.txt"), QStringLiteral("b9.txt"),
                                       QStringLiteral("b10.txt"), QStringLiteral("a.txt"),
                                       QStringLiteral("d.txt")}));
    EXPECT_EQ(CurrentPage(), 1);

    // The same folder again adds nothing new.
    answerer.queueFileChoice({files.pathOf(QStringLiteral("second"))});
    Click("btn_addFolder");
    ASSERT_TRUE(WaitFor([this] { return !dlg().IsAddingFolders(); }));
    EXPECT_EQ(OldNames().size(), 5);
}

// The folder chooser's "添加文件夹本身", switched on from the keyboard, lists the chosen folders
// themselves: a folder's whole name is its stem, and the run renames the folders.
TEST_F(AddFilesTest, TheFoldersThemselvesAreListedAndRenamedWhenChosenSo) {
    DialogAnswerer answerer;
    files.makeFile(QStringLiteral("album.2024/a.txt"));
    files.makeFile(QStringLiteral("second/b.txt"));
    QString label;
    // If the box is missing, or cannot be reached with Tab, it is left unticked. The folders'
    // files are then listed instead, and the expectations below fail.
    answerer.onShown = [&label](QWidget* dialog) {
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("check_folders_themselves"));
        if (box == nullptr || !(box->focusPolicy() & Qt::TabFocus)) {
            return;
        }
        label = box->text();
        box->setFocus();
        // Space toggles the focused box, as a keyboard user would do it.
        QTest::keyClick(box, Qt::Key_Space);
    };
    answerer.queueFileChoice(
        {files.pathOf(QStringLiteral("album.2024")), files.pathOf(QStringLiteral("second"))});
    Click("btn_addFolder");
    ASSERT_TRUE(WaitFor([this] { return !dlg().IsAddingFolders(); }));
    Pump();
    EXPECT_EQ(label, QStringLiteral("添加文件夹本身"));
    // The dot in "album.2024" does not split off an extension: the folder's whole name is its
    // stem.
    EXPECT_EQ(OldNames(), (QStringList{QStringLiteral("album.2024"), QStringLiteral("second")}));
    EXPECT_EQ(CurrentPage(), 1);
    // With only a suffix, each stem becomes the row's position counted from 0, then "_x". A folder
    // has no extension to keep, so album.2024 becomes "0_x".
    TypeInto("edit_Fsuffix", QStringLiteral("_x"));
    const std::vector<RowView> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].newName, QStringLiteral("0_x"));
    EXPECT_EQ(rows[1].newName, QStringLiteral("1_x"));
    ASSERT_TRUE(RenameAndWait(answerer));
    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("0_x"), QStringLiteral("1_x")}));
    // The renamed folder keeps its contents.
    EXPECT_EQ(files.list(QStringLiteral("0_x")), QStringList{QStringLiteral("a.txt")});
}

TEST_F(AddFilesTest, AFolderWithoutFilesLeavesTheStartPage) {
    DialogAnswerer answerer;
    // The chosen folder holds only an empty subfolder, so the scan finds no files at all.
    files.makeFolder(QStringLiteral("empty/inner"));
    answerer.queueFileChoice({files.pathOf(QStringLiteral("empty"))});
    Click("btn_addFolder");
    ASSERT_TRUE(WaitFor([this] { return !dlg().IsAddingFolders(); }));
    ASSERT_EQ(answerer.fileDialogsSeen(), 1);
    EXPECT_EQ(CurrentPage(), 0);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(AddFilesTest, ClearingAsksFirstAndOnlyOkClears) {
    DialogAnswerer answerer;
    // An empty list is cleared without a question.
    Click("btn_empty");
    Pump();
    EXPECT_TRUE(answerer.tips().empty());

    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt")),
                                 files.makeFile(QStringLiteral("b.txt"))});
    for (const char* answer : {"btn_dir_cancel", "btn_close"}) {
        // The chooser answers each tip by naming the button to press. Cancel and the title-bar
        // close must both leave the list untouched.
        answerer.chooser = [answer](const SeenTip&) { return QString::fromLatin1(answer); };
        Click("btn_empty");
        Pump();
        EXPECT_EQ(Rows().size(), 2u) << answer;
        EXPECT_EQ(CurrentPage(), 1) << answer;
    }
    answerer.chooser = [](const SeenTip&) { return QStringLiteral("btn_dir_ok"); };
    Click("btn_empty");
    Pump();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(CurrentPage(), 0);
    // Three questions in all: one for each refused answer in the loop, and then the one answered
    // with OK. Clearing the empty list at the top asked nothing.
    ASSERT_EQ(answerer.tips().size(), 3u);
    const SeenTip& ask = answerer.tips()[2];
    EXPECT_EQ(ask.title, QStringLiteral("提示"));
    EXPECT_EQ(ask.lines[0], QStringLiteral("是否从列表中移除所有文件?"));
    EXPECT_FALSE(ask.singleButton);
    EXPECT_EQ(ask.okText, QStringLiteral("确定"));
    EXPECT_EQ(ask.cancelText, QStringLiteral("取消"));
    // Nothing on disk is touched by clearing.
    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("a.txt"), QStringLiteral("b.txt")}));

    // The list can be filled again after clearing.
    AddThroughChooser(answerer, {files.pathOf(QStringLiteral("a.txt"))});
    // The file is listed again, so clearing also forgot the earlier entries; otherwise it would be
    // dropped as a duplicate.
    EXPECT_EQ(Rows().size(), 1u);
}

}  // namespace
}  // namespace qm::test
