// Adding a folder from the window while its scan is held at a gate in the middle of its walk:
// the window keeps answering, counts what was found, refuses every list change with the adding
// notice, and a cancelled scan adds nothing.
#include <QFile>
#include <QKeyEvent>

#include "tests/platform/folder_gate.h"
#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

using FolderScanWindowTest = MainWindowTest;

bool IsAddingNotice(const SeenTip& tip) {
    return tip.title == QStringLiteral("提示") &&
           tip.lines[0] == QStringLiteral("正在添加文件中！") &&
           tip.lines[1] == QStringLiteral("请在添加完成后再执行此操作。") && !tip.singleButton &&
           tip.okText == QStringLiteral("继续添加") && tip.cancelText == QStringLiteral("取消添加");
}

void PressEscape() {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&GetMainDlg(), &press);
}

class HeldScanTest : public FolderScanWindowTest {
protected:
    void SetUp() override {
        FolderScanWindowTest::SetUp();
        // Walk order: a (two files), held (one), then the folder's own file.
        files.makeFile(QStringLiteral("pick/a/1.jpg"));
        files.makeFile(QStringLiteral("pick/a/2.jpg"));
        files.makeFile(QStringLiteral("pick/held/3.jpg"));
        files.makeFile(QStringLiteral("pick/4.jpg"));
        AddThroughChooser(answerer, {files.makeFile(QStringLiteral("listed.txt"))});
    }

    // Starts adding the folder and waits until its scan is held with a's files counted.
    void StartHeldScan() {
        dlg().AddFolderPaths({files.pathOf(QStringLiteral("pick"))});
        gate.waitUntilHeld();
        ASSERT_TRUE(dlg().IsAddingFolders());
        ASSERT_TRUE(WaitFor(
            [] { return TextOf("text_scan").contains(QStringLiteral("已找到 2 个文件")); }));
    }

    int AddingNotices() const {
        int count = 0;
        for (const SeenTip& tip : answerer.tips()) {
            count += IsAddingNotice(tip) ? 1 : 0;
        }
        return count;
    }

    DialogAnswerer answerer;
    FolderGate gate{"held"};
};

TEST_F(HeldScanTest, TheWindowAnswersAndTheScanEndsWithEveryFileInOrder) {
    StartHeldScan();
    // The rule panel still previews the rows already listed.
    TypeInto("edit_Fprefix", QStringLiteral("x"));
    EXPECT_EQ(Rows()[0].newName, QStringLiteral("x0.txt"));
    EXPECT_EQ(Rows().size(), 1u) << "nothing of the scan is listed before it ends";

    gate.open();
    ASSERT_TRUE(WaitFor([this] { return !dlg().IsAddingFolders(); }));
    ASSERT_EQ(OldNames(), (QStringList{QStringLiteral("listed.txt"), QStringLiteral("1.jpg"),
                                       QStringLiteral("2.jpg"), QStringLiteral("3.jpg"),
                                       QStringLiteral("4.jpg")}));
    EXPECT_EQ(Rows()[4].newName, QStringLiteral("x4.jpg"));
    EXPECT_TRUE(TextOf("text_scan").isEmpty());
}

TEST_F(HeldScanTest, EveryListChangeShowsTheAddingNoticeAndTheScanGoesOn) {
    answerer.chooser = [](const SeenTip&) { return QStringLiteral("btn_dir_ok"); };
    StartHeldScan();
    const int fileDialogs = answerer.fileDialogsSeen();
    for (const ListChange& action : ListChanges()) {
        SCOPED_TRACE(action.name);
        const int before = AddingNotices();
        action.act(files);
        ASSERT_TRUE(WaitFor([&] { return AddingNotices() == before + 1; }));
        EXPECT_TRUE(dlg().IsAddingFolders()) << "继续添加 lets the scan go on";
        EXPECT_EQ(OldNames(), QStringList{QStringLiteral("listed.txt")});
        EXPECT_FALSE(dlg().IsDestroyed());
    }
    EXPECT_EQ(answerer.fileDialogsSeen(), fileDialogs);

    gate.open();
    ASSERT_TRUE(WaitFor([this] { return !dlg().IsAddingFolders(); }));
    EXPECT_EQ(OldNames().size(), 5);
}

TEST_F(HeldScanTest, EscapeOrTheNoticesCancelButtonStopsTheScanAndAddsNothing) {
    struct Cancel {
        const char* name;
        std::function<void()> act;
    };
    const std::vector<Cancel> cancels = {
        {"Esc", [] { PressEscape(); }},
        {"取消添加", [] { Click("btn_empty"); }},
    };
    answerer.chooser = [](const SeenTip&) { return QStringLiteral("btn_dir_cancel"); };
    for (const Cancel& cancel : cancels) {
        SCOPED_TRACE(cancel.name);
        StartHeldScan();
        cancel.act();
        ASSERT_TRUE(WaitFor([this] { return !dlg().IsAddingFolders(); }));
        EXPECT_TRUE(TextOf("text_scan").isEmpty());
        gate.open();
        Pump();
        EXPECT_EQ(OldNames(), QStringList{QStringLiteral("listed.txt")});
        gate.close();
    }
}

// The scan has ended and its entries are in the list, but its end is held: the answer given on
// the adding notice meanwhile decides. 取消添加 takes every entry of the scan back, as a cancel
// before the end would have; 继续添加 keeps them.
TEST_F(HeldScanTest, TheNoticesAnswerDuringTheAppendIsHonoured) {
    struct Case {
        const char* button;
        QStringList names;
    };
    const QStringList all = {QStringLiteral("listed.txt"), QStringLiteral("1.jpg"),
                             QStringLiteral("2.jpg"), QStringLiteral("3.jpg"),
                             QStringLiteral("4.jpg")};
    const Case cases[] = {
        {"btn_dir_cancel", {QStringLiteral("listed.txt")}},
        {"btn_dir_ok", all},  // last: the list keeps the scan's files
    };
    bool held = false;
    bool opened = false;
    CMainDlg::SetScanEndHold([&] {
        held = true;
        return !opened;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        held = false;
        opened = false;
        StartHeldScan();
        QStringList namesWhileHeld;
        answerer.chooser = [&](const SeenTip&) {
            // The notice is on screen: the scan ends and appends, and its end waits.
            gate.open();
            WaitFor([&] { return held; });
            namesWhileHeld = OldNames();
            opened = true;
            return QString::fromLatin1(c.button);
        };
        Click("btn_empty");
        ASSERT_TRUE(WaitFor([this] { return !dlg().IsAddingFolders(); }));
        Pump();
        EXPECT_EQ(namesWhileHeld, all) << "the answer came after the append";
        EXPECT_EQ(OldNames(), c.names);
        EXPECT_EQ(Rows().size(), static_cast<size_t>(c.names.size()));
        EXPECT_TRUE(TextOf("text_scan").isEmpty());
        gate.close();
    }
    CMainDlg::SetScanEndHold(nullptr);
}

// A link to a folder is not followed (it could lead anywhere on the system) and the bottom
// bar says so; a link to a file is listed as itself.
TEST_F(FolderScanWindowTest, LinksToFoldersAreSkippedAndTold) {
    files.makeFile(QStringLiteral("pick/1.jpg"));
    files.makeFile(QStringLiteral("outside/secret.txt"));
    ASSERT_TRUE(QFile::link(files.pathOf(QStringLiteral("outside")),
                            files.pathOf(QStringLiteral("pick/escape"))));
    ASSERT_TRUE(QFile::link(files.pathOf(QStringLiteral("outside/secret.txt")),
                            files.pathOf(QStringLiteral("pick/note"))));
    dlg().AddFolderPaths({files.pathOf(QStringLiteral("pick"))});
    ASSERT_TRUE(WaitFor([this] { return !dlg().IsAddingFolders(); }));
    EXPECT_EQ(OldNames(), (QStringList{QStringLiteral("1.jpg"), QStringLiteral("note")}));
    EXPECT_EQ(TextOf("text_scan"), QStringLiteral("跳过了1个链接的文件夹"));

    dlg().AddFolderPaths({files.pathOf(QStringLiteral("outside"))});
    ASSERT_TRUE(WaitFor([this] { return !dlg().IsAddingFolders(); }));
    EXPECT_TRUE(TextOf("text_scan").isEmpty()) << "the next scan passed nothing over";
}

}  // namespace
}  // namespace qm::test
