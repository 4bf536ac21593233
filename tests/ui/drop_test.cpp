// Drops from a file manager: accepted with the link effect over the list and the start page
// only; file lists add their files, anything else adds nothing.
#include <QDragEnterEvent>
#include <QMimeData>
#include <QUrl>

#include "kit/host/drop_target.h"
#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

using DropTest = MainWindowTest;

struct DropResult {
    bool enterAccepted = false;
    Qt::DropAction enterAction = Qt::IgnoreAction;
    bool dropAccepted = false;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

// Drags data over the named control and drops it there. Like the window system, the events go
// to the innermost widget under the point that accepts drops.
DropResult DragAndDrop(const char* over, const QMimeData& data) {
    DropResult result;
    kit::SWindow* control = Control(over);
    if (!control) {
        ADD_FAILURE() << "no control " << over;
        return result;
    }
    const QPoint inWindow = control->mapTo(&GetMainDlg(), control->rect().center());
    QWidget* target = GetMainDlg().childAt(inWindow);
    while (target && !target->acceptDrops()) {
        target = target->parentWidget();
    }
    if (!target) {
        return result;  // nothing there takes drops: the drag shows that none is possible
    }
    const QPoint at = target->mapFrom(&GetMainDlg(), inWindow);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                          Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    result.enterAccepted = enter.isAccepted();
    result.enterAction = enter.dropAction();
    if (!result.enterAccepted) {
        return result;
    }
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &data,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    result.dropAccepted = drop.isAccepted();
    result.dropAction = drop.dropAction();
    Pump();
    return result;
}

TEST_F(DropTest, FilesDroppedOnTheStartPageAreListedAndStayWhereTheyAre) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(files.makeFile(QStringLiteral("x.txt"))),
                  QUrl::fromLocalFile(files.makeFolder(QStringLiteral("album.2024"))),
                  QUrl(QStringLiteral("https://example.test/remote.txt"))});
    const DropResult result = DragAndDrop("btn_addFile1", data);
    EXPECT_TRUE(result.enterAccepted);
    EXPECT_EQ(result.enterAction, Qt::LinkAction);
    EXPECT_TRUE(result.dropAccepted);
    EXPECT_EQ(result.dropAction, Qt::LinkAction);
    EXPECT_EQ(CurrentPage(), 1);
    const std::vector<RowView> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].oldName, QStringLiteral("x.txt"));
    // A dropped folder is one entry of its own, its contents unscanned.
    EXPECT_EQ(rows[1].oldName, QStringLiteral("album.2024"));
    EXPECT_EQ(files.list(), (QStringList{QStringLiteral("album.2024"), QStringLiteral("x.txt")}));
}

TEST_F(DropTest, FilesDroppedOnTheListAreAddedOnce) {
    DialogAnswerer answerer;
    const QString a = files.makeFile(QStringLiteral("a.txt"));
    AddThroughChooser(answerer, {a});
    QMimeData data;
    data.setUrls(
        {QUrl::fromLocalFile(a), QUrl::fromLocalFile(files.makeFile(QStringLiteral("b")))});
    const DropResult result = DragAndDrop("lv_test1", data);
    EXPECT_EQ(result.dropAction, Qt::LinkAction);
    const std::vector<RowView> rows = Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].oldName, QStringLiteral("b"));
}

TEST_F(DropTest, TextShowsTheLinkCursorButAddsNothing) {
    QMimeData data;
    data.setText(files.makeFile(QStringLiteral("named.txt")));
    const DropResult result = DragAndDrop("btn_addFile1", data);
    EXPECT_TRUE(result.enterAccepted);
    EXPECT_EQ(result.enterAction, Qt::LinkAction);
    EXPECT_FALSE(result.dropAccepted);
    EXPECT_EQ(CurrentPage(), 0);
    EXPECT_TRUE(Rows().empty());
}

TEST_F(DropTest, NoDropIsPossibleOutsideTheListAndTheStartPage) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(files.makeFile(QStringLiteral("x.txt")))});
    for (const char* place : {"edit_Fprefix", "com_case", "btn_rename", "btn_menu", "btn_web",
                              "mode_1", "btn_replace"}) {
        const DropResult result = DragAndDrop(place, data);
        EXPECT_FALSE(result.enterAccepted) << place;
    }
    EXPECT_TRUE(Rows().empty());
}

}  // namespace
}  // namespace qm::test
