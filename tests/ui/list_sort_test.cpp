// Sorting the list by clicking the header's "原文件名" and "文件位置" cells, and by date taken,
// modified time and size from the main menu.
#include <fcntl.h>
#include <sys/stat.h>

#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include "engine/file_facts.h"
#include "kit/host/menu_popup.h"
#include "kit/list/sort_header.h"
#include "tests/engine/gate.h"
#include "tests/media/media_files.h"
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

// Opens the main menu and picks its fromEnd-th item from the end (1: the last) once the popup
// shows, checking again until it does.
void PickFromMainMenuEnd(int fromEnd) {
    bool picked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* popup = qobject_cast<kit::SMenuPopup*>(w);
            if (picked || !popup || !popup->isVisible())
                continue;
            int count = 0;
            while (popup->ItemRect(count).bottom() < popup->height() &&
                   popup->ItemRect(count).height() > 0)
                ++count;
            picked = true;
            QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier,
                              popup->ItemRect(count - fromEnd).center());
        }
    });
    poll.start(10);
    Click("btn_menu");
    ASSERT_TRUE(WaitFor([&picked] { return picked; }, 5000));
    poll.stop();
    Pump(10);
}

TEST_F(ListSortTest, TheMenuSortsByModifiedTimeOrSizeAndASecondChoiceReverses) {
    DialogAnswerer answerer;
    struct File {
        const char* name;
        int size;
        time_t mtime;
    };
    const File made[] = {{"a.txt", 3, 2000}, {"b.txt", 1, 3000}, {"c.txt", 2, 1000}};
    QStringList paths;
    for (const File& f : made) {
        const QString path = files.makeFile(QString::fromLatin1(f.name));
        const QByteArray bytes = QFile::encodeName(path);
        ASSERT_EQ(truncate(bytes.constData(), f.size), 0);
        const timespec times[2] = {{f.mtime, 0}, {f.mtime, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, bytes.constData(), times, 0), 0);
        paths << path;
    }
    AddThroughChooser(answerer, paths);
    const QString root = files.path();
    struct Step {
        int fromEnd;  // 2: 按修改时间排序, 1: 按大小排序
        QStringList rows;
    };
    const Step steps[] = {
        {2, {"c.txt -> 0.txt", "a.txt -> 1.txt", "b.txt -> 2.txt"}},
        {2, {"b.txt -> 0.txt", "a.txt -> 1.txt", "c.txt -> 2.txt"}},
        {1, {"b.txt -> 0.txt", "c.txt -> 1.txt", "a.txt -> 2.txt"}},
        {1, {"a.txt -> 0.txt", "c.txt -> 1.txt", "b.txt -> 2.txt"}},
    };
    for (const Step& step : steps) {
        PickFromMainMenuEnd(step.fromEnd);
        EXPECT_EQ(RowsBelow(root), step.rows);
        // No column shows the order.
        EXPECT_EQ(MarkOf("filename"), Mark::None);
    }
}

// "按拍摄日期排序" reads the dates on workers under the bottom bar's count and sorts when they are
// in; Esc drops the sort with the read; F5 reads the files again, so a date written since counts.
TEST_F(ListSortTest, TheMenuSortsByDateTakenOnceReadAndEscOrF5) {
    DialogAnswerer answerer;
    const QString a = files.makeFile(QStringLiteral("a.jpg"));
    const QString b = files.makeFile(QStringLiteral("b.jpg"));
    const QString c = files.makeFile(QStringLiteral("c.jpg"));
    for (const auto& [path, taken] : {std::pair{a, "2021:03:01 10:00:00"},
                                      std::pair{b, "2021:03:01 09:00:00"}, std::pair{c, ""}}) {
        const std::string bytes = QFile::encodeName(path).toStdString();
        ASSERT_TRUE(WriteJpeg(bytes, 8, 8));
        if (*taken != 0) {
            ASSERT_TRUE(AddExif(bytes, {taken, "", "Cam"}));
        }
        // Copied in name order long after: only c, without a date, sorts by this time.
        const time_t copied = path == c ? 1000 : 2000000000;
        const timespec times[2] = {{copied, 0}, {copied, 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, bytes.c_str(), times, 0), 0);
    }
    AddThroughChooser(answerer, {a, b, c});
    const QString root = files.path();
    const QStringList asAdded{"a.jpg -> 0.jpg", "b.jpg -> 1.jpg", "c.jpg -> 2.jpg"};
    ASSERT_EQ(RowsBelow(root), asAdded);

    {
        Gate gate;
        dlg().FileList().fileFacts().setReadHook([&gate](size_t) { gate.pass(); });
        PickFromMainMenuEnd(3);
        ASSERT_TRUE(WaitFor([&gate] { return gate.arrived() > 0; }));
        EXPECT_TRUE(dlg().IsReadingFileFacts());
        EXPECT_EQ(TextOf("text_status"), QStringLiteral("读取文件信息 0 / 3"));
        EXPECT_EQ(RowsBelow(root), asAdded) << "no order before the dates are in";
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dlg(), &press);
        EXPECT_FALSE(dlg().IsReadingFileFacts());
        gate.open();
        dlg().FileList().fileFacts().wait();
        dlg().FileList().fileFacts().setReadHook({});
    }
    Pump(20);
    EXPECT_EQ(RowsBelow(root), asAdded) << "Esc dropped the sort";
    EXPECT_NE(TextOf("text_status"), QStringLiteral("读取文件信息 0 / 3"));

    PickFromMainMenuEnd(3);
    const QStringList shootingOrder{"c.jpg -> 0.jpg", "b.jpg -> 1.jpg", "a.jpg -> 2.jpg"};
    ASSERT_TRUE(WaitFor([&] { return RowsBelow(root) == shootingOrder; }))
        << RowsBelow(root).join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(dlg().IsReadingFileFacts());
    EXPECT_EQ(MarkOf("filename"), Mark::None);

    // c gets a date later than the others; without F5 the list would keep its modified time.
    ASSERT_TRUE(AddExif(QFile::encodeName(c).toStdString(), {"2022:01:01 00:00:00", "", "Cam"}));
    dlg().activateWindow();
    ASSERT_TRUE(WaitFor([this] { return dlg().isActiveWindow(); }));
    QTest::keyClick(dlg().windowHandle(), Qt::Key_F5);
    PickFromMainMenuEnd(3);  // the second choice: newest first
    const QStringList newestFirst{"c.jpg -> 0.jpg", "a.jpg -> 1.jpg", "b.jpg -> 2.jpg"};
    EXPECT_TRUE(WaitFor([&] { return RowsBelow(root) == newestFirst; }))
        << RowsBelow(root).join(QLatin1Char('|')).toStdString();
}

}  // namespace
}  // namespace qm::test
