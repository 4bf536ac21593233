// The message dialog's two forms, its padding rule and result codes, and the customer-service
// dialog over the dimmed window.
#include <QRect>
#include <utility>
#include <vector>

#include "tests/ui/ui_fixture.h"
#include "ui/tip_dlg.h"

namespace qm::test {
namespace {

using DialogsTest = MainWindowTest;

// Padding depends only on how many of the four lines are non-empty. Each missing line adds 10,
// starting from 10 when all four are filled.
TEST_F(DialogsTest, FewerLinesGetMorePaddingToStayCentred) {
    const QString x = QStringLiteral("x");
    struct Case {
        QString l1, l2, l3, l4;
        int padding;
    };
    // The last case has one line, in the second slot, and gets 40, the same as a first-only line.
    // So where the empty lines fall does not matter.
    const Case cases[] = {
        {x, x, x, x, 10},    {x, x, x, {}, 20},    {x, x, {}, {}, 30},
        {x, {}, {}, {}, 40}, {{}, {}, {}, {}, 50}, {{}, x, {}, {}, 40},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TipDlg::TextPadding(c.l1, c.l2, c.l3, c.l4), c.padding);
    }
}

TEST_F(DialogsTest, EachButtonGivesItsResultCode) {
    struct Case {
        bool single;
        const char* button;
        int result;
    };
    // The single-button form uses its own OK button. The title-bar close gives IDCLOSE, a result
    // kept apart from IDCANCEL.
    const Case cases[] = {
        {true, "btn_dir_renameok", kit::IDOK},
        {false, "btn_dir_ok", kit::IDOK},
        {false, "btn_dir_cancel", kit::IDCANCEL},
        {false, "btn_close", kit::IDCLOSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        DialogAnswerer answerer;
        // Capturing c by reference is fine here: the lambda is only called inside DoModal, during
        // this pass of the loop.
        answerer.chooser = [&c](const SeenTip&) { return QString::fromLatin1(c.button); };
        TipDlg tip(QStringLiteral("文件重命名成功"), QString(), QString(), QString(),
                   QStringLiteral("好"), QStringLiteral("不"), QStringLiteral("标题"));
        tip.singleButton = c.single;
        EXPECT_EQ(tip.DoModal(&dlg()), c.result);
        ASSERT_EQ(answerer.tips().size(), 1u);
        const SeenTip& seen = answerer.tips()[0];
        EXPECT_EQ(seen.singleButton, c.single);
        EXPECT_EQ(seen.title, QStringLiteral("标题"));
        EXPECT_EQ(seen.lines[0], QStringLiteral("文件重命名成功"));
        EXPECT_EQ(seen.okText, QStringLiteral("好"));
        // There is one non-empty line, so the padding is 40, matching the table in the padding
        // test.
        EXPECT_EQ(seen.padding, 40);
        // The single-button form shows no cancel button, so its cancel text is not checked.
        if (!c.single) {
            EXPECT_EQ(seen.cancelText, QStringLiteral("不"));
        }
    }
}

// The three-button form (the start's repair offer): each button shows its whole text inside
// the dialog, beside the others, and gives its result.
TEST_F(DialogsTest, TheThreeButtonFormShowsEachTextWholeAndGivesEachResult) {
    // The "later" button gives IDCLOSE, the same code as the title-bar close.
    const std::pair<const char*, int> buttons[] = {{"btn_dir_ok", kit::IDOK},
                                                   {"btn_dir_cancel", kit::IDCANCEL},
                                                   {"btn_dir_later", kit::IDCLOSE}};
    for (const auto& [button, result] : buttons) {
        SCOPED_TRACE(button);
        DialogAnswerer answerer;
        // A structured binding cannot be captured directly before C++20, so it is copied through
        // an init-capture.
        answerer.chooser = [button = button](const SeenTip&) {
            return QString::fromLatin1(button);
        };
        std::vector<QRect> placed;
        QStringList cut;
        answerer.onShown = [&](QWidget* dialog) {
            for (const auto& [name, code] : buttons) {
                auto* shown =
                    qobject_cast<TipDlg*>(dialog)->FindChildByName(QString::fromLatin1(name));
                // A button that is missing or hidden counts as cut off, just like a clipped one.
                if (!shown || !shown->isVisibleTo(dialog)) {
                    cut << QString::fromLatin1(name);
                    continue;
                }
                // The button's rectangle, in the dialog's own coordinates, so it can be tested
                // against dialog->rect().
                const QRect rect(shown->mapTo(dialog, QPoint()), shown->size());
                placed.push_back(rect);
                // A button is cut off if it sticks out of the dialog, or if its text is wider than
                // the button and would be clipped.
                if (!dialog->rect().contains(rect) ||
                    shown->fontMetrics().horizontalAdvance(shown->GetWindowText()) > rect.width()) {
                    cut << QString::fromLatin1(name);
                }
            }
        };
        TipDlg tip(QStringLiteral("上次重命名未完成，是否恢复原名？"), QString(), QString(),
                   QString(), QStringLiteral("恢复原名"), QStringLiteral("保留新名称"),
                   QStringLiteral("提示"));
        // Setting laterText is what gives the dialog its third button.
        tip.laterText = QStringLiteral("以后再说");
        EXPECT_EQ(tip.DoModal(&dlg()), result);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char(' ')).toStdString();
        ASSERT_EQ(placed.size(), 3u);
        // The buttons sit left to right in ok, cancel, later order, and none overlaps the next.
        EXPECT_LE(placed[0].right(), placed[1].left());
        EXPECT_LE(placed[1].right(), placed[2].left());
    }
}

TEST_F(DialogsTest, TheCustomerServiceDialogDimsTheWindowUntilClosed) {
    DialogAnswerer answerer;
    QSize maskWhileOpen;
    bool sawDialog = false;
    answerer.onShown = [&](QWidget* dialog) {
        sawDialog = dialog->windowTitle() == QStringLiteral("微信客服");
        // The mask's size is read while the dialog is still open.
        maskWhileOpen = Control("bkgnd_hm")->size();
    };
    Click("btn_wechat");
    Pump();
    EXPECT_TRUE(sawDialog);
    // The mask covered the whole content of the window.
    EXPECT_EQ(maskWhileOpen, QSize(1000, 652));
    // Once the dialog has closed, the mask is back to 0×0, leaving the window undimmed.
    EXPECT_EQ(Control("bkgnd_hm")->size(), QSize(0, 0));
}

}  // namespace
}  // namespace qm::test
