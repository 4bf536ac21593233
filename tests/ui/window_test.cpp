// The main window's life cycle, size handling, main menu and links.
#include <QDesktopServices>
#include <QUrl>
#include <QtTest/QTest>

#include "kit/host/menu_popup.h"
#include "services/settings/app_info.h"
#include "services/settings/build_settings.h"
#include "services/settings/settings.h"
#include "tests/ui/ui_fixture.h"

namespace qm::test {
namespace {

// Catches what the window hands to the desktop's URL opener.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Registers this object for each listed scheme, so QDesktopServices::openUrl on such a URL
    // calls the slot named "open" here instead of a desktop program.
    UrlCatcher() {
        for (const char* scheme : {"http", "https", "tencent", "file", "ftp"}) {
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
        }
    }
    // Unsets every scheme the constructor set, so openUrl calls after this test no longer reach a
    // destroyed catcher.
    ~UrlCatcher() override {
        for (const char* scheme : {"http", "https", "tencent", "file", "ftp"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }
    // URLs in the order they were handed over; tests check both the count and each index.
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

using WindowTest = MainWindowTest;

TEST_F(WindowTest, OpensAtLayoutSizeOnTheStartPageWithThePanelInItsFirstState) {
    EXPECT_EQ(dlg().size(), QSize(1020, 672));
    EXPECT_TRUE(dlg().isVisible());
    EXPECT_EQ(CurrentPage(), 0);
    EXPECT_EQ(TextOf("edit_Fdigits"), QStringLiteral("1"));
    EXPECT_TRUE(IsChecked("mode_1"));
    EXPECT_TRUE(IsShown("F_window"));
    EXPECT_FALSE(IsShown("E_window"));
    EXPECT_TRUE(IsShown("btn_max"));
    EXPECT_FALSE(IsShown("btn_restore"));
    EXPECT_FALSE(IsEnabled("edit_RItop"));
}

TEST_F(WindowTest, MaximiseAndRestoreSwapTheButtonsAndRememberTheState) {
    Click("btn_max");
    // The maximise goes through the window system, so the button swap is awaited rather than
    // checked right after the click.
    ASSERT_TRUE(WaitFor([] { return IsShown("btn_restore"); }));
    EXPECT_FALSE(IsShown("btn_max"));
    EXPECT_EQ(ReadSetting(L"frameState"), L"max");

    Click("btn_restore");
    ASSERT_TRUE(WaitFor([] { return IsShown("btn_max"); }));
    EXPECT_FALSE(IsShown("btn_restore"));
    EXPECT_EQ(ReadSetting(L"frameState"), L"normal");

    // Minimising writes nothing.
    WriteSetting(L"frameState", L"untouched");
    // The marker written just before would be overwritten by any save, and Pump(20) gives the
    // minimise time to take effect first.
    Click("btn_min");
    Pump(20);
    EXPECT_EQ(ReadSetting(L"frameState"), L"untouched");
}

TEST_F(WindowTest, AStoredMaximisedStateOpensTheWindowMaximised) {
    // The order matters: the old window is released, the stored state is written, then GetMainDlg
    // builds a new window that reads "max" as it opens.
    ReleaseMainDlg();
    WriteSetting(L"frameState", L"max");
    CMainDlg& window = GetMainDlg();
    EXPECT_TRUE(WaitFor([&window] { return window.isMaximized(); }));
    EXPECT_TRUE(WaitFor([] { return IsShown("btn_restore"); }));
}

TEST_F(WindowTest, TheCloseButtonDestroysTheIdleWindow) {
    Click("btn_close");
    EXPECT_TRUE(dlg().IsDestroyed());
    EXPECT_FALSE(dlg().isVisible());
}

// Opens the main menu and picks an item once the popup shows; returns the popup's item texts.
QStringList PickFromMainMenu(int index) {
    // One "shown" is added per visible popup the timer finds and clicks, so a size of 1 means
    // exactly one menu opened and got the pick.
    QStringList texts;
    // The menu runs its own loop: the pick is scheduled before the button is pressed.
    QTimer::singleShot(50, [index, &texts] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* popup = qobject_cast<kit::SMenuPopup*>(w);
            if (popup && popup->isVisible()) {
                texts << QStringLiteral("shown");
                QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier,
                                  popup->ItemRect(index).center());
            }
        }
    });
    Click("btn_menu");
    // Lets the picked item's effect, an opened URL or a tip, arrive before the caller checks for
    // it.
    Pump(10);
    return texts;
}

TEST_F(WindowTest, TheMenuOpensTheTutorialAndChecksForUpdates) {
    UrlCatcher urls;
    DialogAnswerer answerer;
    // Item 0 hands the tutorial address to the opener and shows no tip.
    EXPECT_EQ(PickFromMainMenu(0).size(), 1);
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened[0], QUrl(QString::fromStdString(TutorialPageAddress())));
    EXPECT_TRUE(answerer.tips().empty());

    // "检查更新" (after the undo items) without a newer version says so.
    EXPECT_EQ(PickFromMainMenu(3).size(), 1);
    ASSERT_EQ(answerer.tips().size(), 1u);
    EXPECT_EQ(answerer.tips()[0].lines[0], QStringLiteral("当前已是最新版!"));
    EXPECT_FALSE(dlg().IsDestroyed());
}

TEST_F(WindowTest, TheUpdateButtonWithoutANewerVersionSaysSo) {
    DialogAnswerer answerer;
    // The single tip is answered with its ok button so the click returns.
    answerer.chooser = [](const SeenTip&) { return QStringLiteral("btn_dir_ok"); };
    Click("btn_update");
    Pump();
    ASSERT_EQ(answerer.tips().size(), 1u);
    EXPECT_EQ(answerer.tips()[0].lines[0], QStringLiteral("当前已是最新版!"));
    EXPECT_FALSE(dlg().IsDestroyed());
}

TEST_F(WindowTest, LinksOpenOnlyWebAddressesAndEscapeTheMessengerNumber) {
    UrlCatcher urls;
    // Both values are changed below and put back at the end for the tests that follow.
    const std::wstring savedWeb = AppInfo().web;
    const std::wstring savedQq = AppInfo().qq;

    AppInfo().web = L"https://example.test/home";
    Click("btn_web");
    AppInfo().web = L"file:///etc/passwd";
    Click("btn_web");
    AppInfo().web = L"javascript:alert(1)";
    Click("btn_web");
    // Of the three clicks only the https address arrives; the file address would reach the catcher
    // too if the window passed it on, so its absence shows it was refused.
    ASSERT_EQ(urls.opened.size(), 1);
    EXPECT_EQ(urls.opened[0].toString(), QStringLiteral("https://example.test/home"));

    // A number from the service cannot add query keys or change the target.
    AppInfo().qq = L"123&uin=666#x";
    Click("btn_qq");
    ASSERT_EQ(urls.opened.size(), 2);
    EXPECT_EQ(urls.opened[1].scheme(), QStringLiteral("tencent"));
    // The &, = and # are sent as %26, %3D and %23, so the whole number stays one uin value with no
    // extra key or fragment.
    EXPECT_EQ(QString::fromLatin1(urls.opened[1].toEncoded()),
              QStringLiteral("tencent://message/?uin=123%26uin%3D666%23x"));

    AppInfo().web = savedWeb;
    AppInfo().qq = savedQq;
}

}  // namespace
}  // namespace qm::test

#include "window_test.moc"
