/*
 * Checks the three update flows, which are the menu check, the update button with the window
 * close, and the offer at start, against a host that answers each dialog from a script and logs
 * every call in order. Each test gets AppInfo() reset by an AppInfoScope, sets updateAvailable and
 * sometimes updateMemo, runs one flow function, then compares the event list and the dialog texts
 * with a case table. The start-up offer goes through the real updater launch, so its cases read
 * back the argument record that the updater beside the test writes to the path in
 * QM_PATCH_RUNNER_RECORD.
 */
#include "services/update/update_offers.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "services/settings/app_info.h"
#include "tests/app/update_test_support.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

// Answers each dialog from a script and writes down everything the flow did, in order.
class ScriptedHost : public IUpdateHost {
public:
    // Answers are used front to back, one per ShowTip call; busy is what IsBusy reports until
    // setBusy changes it.
    explicit ScriptedHost(std::deque<int> answers, bool busy = false)
        : m_answers(std::move(answers)), m_busy(busy) {}

    // The dialog is recorded before an answer is taken, so shown and events grow even when the
    // script has run dry; an unexpected dialog fails the test and is answered as kTipClosed, like
    // the close box.
    int ShowTip(const TipText& tip) override {
        shown.push_back(tip);
        // The event names the dialog by its 1-based position in shown, so the second dialog logs
        // "tip:2".
        events.push_back("tip:" + std::to_string(shown.size()));
        if (m_answers.empty()) {
            ADD_FAILURE() << "a dialog the test did not expect";
            return kTipClosed;
        }
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    bool IsBusy() const override { return m_busy; }
    void ShowBusyNotice() override { events.push_back("busy notice"); }
    void DestroyMainWindow() override { events.push_back("destroy"); }
    // The flag starts false and SetUpdateOnClose only ever sets it, so once marked it stays marked
    // for the host's life.
    bool UpdateOnClose() const override { return m_updateOnClose; }
    void SetUpdateOnClose() override { m_updateOnClose = true; }
    void StartUpdater() override { events.push_back("updater"); }

    // Lets a test end a run between two calls on the same host, as the deferred-update test does.
    void setBusy(bool busy) { m_busy = busy; }

    // Every text passed to ShowTip, in order; the tests index it to check titles and lines.
    std::vector<TipText> shown;
    std::vector<std::string> events;

private:
    std::deque<int> m_answers;
    bool m_busy;
    bool m_updateOnClose = false;
};

using Events = std::vector<std::string>;

class UpdateOffersTest : public ::testing::Test {
protected:
    // A fixture member, so AppInfo() is reset before each test and restored after it; the cases
    // inside one test share it and set their fields on each pass.
    test::AppInfoScope m_appInfo;
};

// The menu check shows exactly one dialog in every case, and only a confirmed offer with an update
// known goes on, starting the updater before destroying the window; busy never changes the
// outcome.
TEST_F(UpdateOffersTest, MenuCheck) {
    const struct {
        const char* name;
        bool updateAvailable;
        bool busy;
        int answer;
        Events events;
    } cases[] = {
        {"nothing newer: notice only", false, false, kTipConfirmed, {"tip:1"}},
        {"confirmed: updater first, then the window",
         true,
         false,
         kTipConfirmed,
         {"tip:1", "updater", "destroy"}},
        {"cancelled", true, false, kTipCancelled, {"tip:1"}},
        {"closed by the close box", true, false, kTipClosed, {"tip:1"}},
        {"confirmed during a run: busy is not looked at",
         true,
         true,
         kTipConfirmed,
         {"tip:1", "updater", "destroy"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppInfo().updateAvailable = c.updateAvailable;
        // A memo is set so that the fixed lines checked below show the menu offer leaves it out.
        AppInfo().updateMemo = L"服务的说明";
        ScriptedHost host({c.answer}, c.busy);
        CheckForUpdates(host);
        EXPECT_EQ(host.events, c.events);
        // An ASSERT failing here ends the whole test, so later cases are skipped.
        ASSERT_EQ(host.shown.size(), 1u);
        const TipText& tip = host.shown[0];
        if (c.updateAvailable) {
            // The menu offer shows its fixed lines, never the service's description.
            EXPECT_EQ(tip.title, L"更新");
            EXPECT_EQ(tip.text, L"发现新版本，是否立即升级到最新版本?");
            EXPECT_EQ(tip.detail1, L"1、修复预览偶尔导致程序崩溃的问题；");
            EXPECT_EQ(tip.detail2, L"2、优化程序,提升程序的运行效率；");
            EXPECT_EQ(tip.detail3, L"3、修复其他累积的bug。");
            EXPECT_EQ(tip.confirm, L"下载更新");
        } else {
            EXPECT_EQ(tip.title, L"提示");
            EXPECT_EQ(tip.text, L"当前已是最新版!");
            EXPECT_EQ(tip.confirm, L"确定");
            EXPECT_EQ(tip.cancel, L"取消");
        }
    }
}

// Confirming the update button when idle destroys the window before starting the updater, the
// reverse of the menu order; when busy, only the busy notice follows and nothing else happens.
TEST_F(UpdateOffersTest, UpdateButtonAndClose) {
    const struct {
        const char* name;
        bool updateAvailable;
        bool busy;
        int answer;
        Events events;
    } cases[] = {
        {"nothing newer: notice only", false, false, kTipConfirmed, {"tip:1"}},
        {"confirmed: the window first, then the updater",
         true,
         false,
         kTipConfirmed,
         {"tip:1", "destroy", "updater"}},
        {"cancelled", true, false, kTipCancelled, {"tip:1"}},
        {"confirmed during a run: busy notice, the window stays",
         true,
         true,
         kTipConfirmed,
         {"tip:1", "busy notice"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AppInfo().updateAvailable = c.updateAvailable;
        ScriptedHost host({c.answer}, c.busy);
        OnUpdateButton(host);
        EXPECT_EQ(host.events, c.events);
        // With nothing newer only the event list is checked, not the notice's text.
        if (c.updateAvailable) {
            ASSERT_EQ(host.shown.size(), 1u);
            EXPECT_EQ(host.shown[0].title, L"关闭软件更新");
            EXPECT_EQ(host.shown[0].text, L"下载最新版本需先关闭应用程序!");
            EXPECT_EQ(host.shown[0].detail1, L"是否关闭并更新到最新版本？");
            EXPECT_EQ(host.shown[0].confirm, L"关闭软件更新");
        }
    }
}

// Confirming while busy defers the update: each close while still busy gives another busy notice,
// and the first close once idle destroys the window and then starts the updater, which a plain
// close never does.
TEST_F(UpdateOffersTest, UpdateChosenDuringARunStartsAtTheNextClose) {
    AppInfo().updateAvailable = true;
    ScriptedHost host({kTipConfirmed}, true);
    OnUpdateButton(host);
    CloseMainWindow(host);  // still running: another busy notice
    host.setBusy(false);
    CloseMainWindow(host);
    EXPECT_EQ(host.events, (Events{"tip:1", "busy notice", "busy notice", "destroy", "updater"}));
}

// No update was chosen and the scripts are empty, so any dialog here would fail the test.
TEST_F(UpdateOffersTest, PlainCloseStartsNoUpdater) {
    ScriptedHost idle({});
    CloseMainWindow(idle);
    EXPECT_EQ(idle.events, Events{"destroy"});
    ScriptedHost busy({}, true);
    CloseMainWindow(busy);
    EXPECT_EQ(busy.events, Events{"busy notice"});
}

// The start-up offer uses the real updater hand-off: the development PatchRunner.exe beside
// the test records what it got.
class StartupOfferTest : public test::TempFolderTest {
protected:
    test::AppInfoScope m_appInfo;
};

// The start-up offer returns true only when an update is known and the dialog is confirmed; then
// the updater gets versionCode and versionInformation, "443" and "130443001" from AppInfoScope.
TEST_F(StartupOfferTest, OfferAtStart) {
    const struct {
        const char* name;
        bool updateAvailable;
        std::deque<int> answers;
        bool result;
    } cases[] = {
        {"nothing newer: no dialog", false, {}, false},
        {"declined", true, {kTipCancelled}, false},
        {"closed by the close box", true, {kTipClosed}, false},
        {"confirmed", true, {kTipConfirmed}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer count and case name make a file name of its own per case, e.g. temp() +
        // "/1confirmed", so a record left by one case cannot satisfy another's check.
        const std::string record = temp() + "/" + std::to_string(c.answers.size()) + c.name;
        test::ScopedEnv recordTo("QM_PATCH_RUNNER_RECORD", record);
        AppInfo().updateAvailable = c.updateAvailable;
        // The memo, with its trailing spaces and newline, must reach detail1 unchanged, with
        // detail2 empty, unlike the menu offer's fixed lines.
        AppInfo().updateMemo = L"修复崩溃  \n提升速度";
        ScriptedHost prompt(c.answers);
        EXPECT_EQ(OfferUpdateAtStart(prompt), c.result);
        // No dialog when nothing is newer, exactly one otherwise, matching the number of scripted
        // answers.
        EXPECT_EQ(prompt.shown.size(), c.answers.size());
        if (!prompt.shown.empty()) {
            EXPECT_EQ(prompt.shown[0].title, L"更新");
            EXPECT_EQ(prompt.shown[0].detail1, L"修复崩溃  \n提升速度");
            EXPECT_EQ(prompt.shown[0].detail2, L"");
            EXPECT_EQ(prompt.shown[0].cancel, L"取消");
        }
        if (c.result) {
            const auto arguments = test::WaitForUpdaterRecord(record, 10000);
            ASSERT_TRUE(arguments.has_value());
            EXPECT_EQ(*arguments, (std::vector<std::string>{"443", "130443001"}));
        } else {
            // A declined or absent offer must not launch the updater, so no record file may exist.
            EXPECT_FALSE(test::Exists(record));
        }
    }
}

}  // namespace
}  // namespace qm
