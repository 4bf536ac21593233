// The template's tokens in the window: a bad token named under the fields, values read without
// holding the window and filled into the preview, and the tokens the menu offers.
#include <QApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QKeyEvent>

#include "engine/file_facts.h"
#include "engine/template_tokens.h"
#include "tests/engine/gate.h"
#include "tests/ui/ui_fixture.h"
#include "ui/path_text.h"
#include "ui/token_menu.h"

namespace qm::test {
namespace {

using TokenPanelTest = MainWindowTest;

QStringList NewNames() {
    QStringList names;
    for (const RowView& row : Rows()) {
        names << row.newName;
    }
    return names;
}

TEST_F(TokenPanelTest, ABadTokenIsNamedAndValuesFillThePreviewIn) {
    DialogAnswerer answerer;
    const QString a = files.makeFile(QStringLiteral("a.txt"));
    AddThroughChooser(answerer, {a, files.makeFile(QStringLiteral("b.txt"))});
    TypeInto("edit_Fprefix", QStringLiteral("{nme}"));
    EXPECT_TRUE(IsShown("text_token_error"));
    EXPECT_EQ(TextOf("text_token_error"), QStringLiteral("未知标记：{nme}"));
    EXPECT_EQ(NewNames(),
              (QStringList{QStringLiteral("{nme}0.txt"), QStringLiteral("{nme}1.txt")}));
    ClearEdit("edit_Fprefix");
    EXPECT_FALSE(IsShown("text_token_error"));

    TypeInto("edit_Fprefix", QStringLiteral("{name}_{mtime:YYYY}_"));
    ASSERT_TRUE(WaitFor([this] { return !dlg().IsReadingFileFacts(); }));
    // The window fills the last values in at its next look at the read (its timer's tick).
    const QString year = QString::number(QFileInfo(a).lastModified().date().year());
    WaitFor([&year] { return NewNames().first().contains(year); });
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("a_") + year + QStringLiteral("_0.txt"),
                                       QStringLiteral("b_") + year + QStringLiteral("_1.txt")}));
}

// A read held at a gate shows its count in the bottom bar; Esc stops it without waiting, and
// the next change of the rules reads the rest.
TEST_F(TokenPanelTest, EscStopsTheReadAndTheNextChangeReadsTheRest) {
    DialogAnswerer answerer;
    AddThroughChooser(answerer, {files.makeFile(QStringLiteral("a.txt")),
                                 files.makeFile(QStringLiteral("b.txt"))});
    Gate gate;
    dlg().FileList().fileFacts().setReadHook([&gate](size_t) { gate.pass(); });
    TypeInto("edit_Fprefix", QStringLiteral("{mtime:YYYY}-"));
    ASSERT_TRUE(WaitFor([&gate] { return gate.arrived() > 0; }));
    EXPECT_TRUE(dlg().IsReadingFileFacts());
    EXPECT_EQ(TextOf("text_status"), QStringLiteral("读取文件信息 0 / 2"));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&dlg(), &press);
    EXPECT_FALSE(dlg().IsReadingFileFacts());
    gate.open();
    dlg().FileList().fileFacts().wait();
    dlg().FileList().fileFacts().setReadHook({});
    Pump();
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("-0.txt"), QStringLiteral("-1.txt")}));
    TypeInto("edit_Fsuffix", QStringLiteral("x"));
    // The read ends on a worker; the window shows its values at its next look at the read.
    EXPECT_TRUE(WaitFor([this] {
        return !dlg().IsReadingFileFacts() && !NewNames().first().startsWith(QLatin1Char('-'));
    }));
}

TEST(TokenMenu, OffersOnlyTokensTheTemplateKnows) {
    for (const TokenChoice& choice : TokenChoices()) {
        EXPECT_TRUE(TemplateText(ToWide(choice.token)).hasTokens()) << choice.token.toStdString();
        EXPECT_TRUE(TemplateText(ToWide(choice.token)).badToken().empty());
        EXPECT_FALSE(choice.meaning.isEmpty());
    }
}

}  // namespace
}  // namespace qm::test
