// The template's tokens in the window: a bad token named under the fields, values read without
// holding the window and filled into the preview, and the tokens the menu offers.
#include <QDateTime>
#include <QFileInfo>

#include "engine/template_tokens.h"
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
    Pump();
    const QString year = QString::number(QFileInfo(a).lastModified().date().year());
    EXPECT_EQ(NewNames(), (QStringList{QStringLiteral("a_") + year + QStringLiteral("_0.txt"),
                                       QStringLiteral("b_") + year + QStringLiteral("_1.txt")}));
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
