/*
 * Tests the crash observer's report path inside the test process, against the development crash
 * service. SetUp gives each test a temporary data folder, a fixed identity and a message handler
 * that records each caption and text instead of showing them; TearDown puts the handler and
 * identity back. Each test starts the service or points the report address elsewhere, calls
 * CrashObserver().onDumpCaught, then checks the form body the service saved, the files in the log
 * folder and the recorded message. A reply of any status is logged and shown under "提示"; a
 * transfer failure shows libcurl's text under "错误" and logs nothing.
 */
#include "services/crash/crash_report.h"

#include "services/crash/plain_message.h"
#include "services/settings/app_info.h"
#include "services/settings/settings.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

using test::ScopedEnv;

// recordMessage is a free function with no state of its own, so the records live in this
// function-local static; SetUp clears it so each test starts with none.
std::vector<std::pair<std::wstring, std::wstring>>& shownMessages() {
    static std::vector<std::pair<std::wstring, std::wstring>> messages;
    return messages;
}

void recordMessage(const std::wstring& caption, const std::wstring& text) {
    shownMessages().emplace_back(caption, text);
}

// The observer called directly, against the development crash service on 127.0.0.1.
class CrashReportTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // The report's log files land under this folder, in Quillmark/log, where logFiles looks
        // for them.
        m_dataHome.emplace("XDG_DATA_HOME", temp() + "/data");
        // Resetting the record first makes InitAppInfo start from defaults in every test rather
        // than from what an earlier test left.
        AppInfo() = AppInfoRecord{};
        InitAppInfo();
        SetProductConstants();
        // Both values hold characters that a form would escape; the expected bodies show them
        // arriving unchanged, e.g. "mcode=machine&1&uid=user 1".
        SetCrashReportIdentity("user 1", "machine&1");
        shownMessages().clear();
        // The previous handler is kept so that TearDown can restore it.
        m_previous = SetPlainMessageHandler(&recordMessage);
    }
    void TearDown() override {
        SetPlainMessageHandler(m_previous);
        SetCrashReportIdentity("", "");
        // Resetting the optionals destroys the ScopedEnv objects, which puts the two environment
        // variables back before the base class tears down the temporary folder.
        m_endpoint.reset();
        m_dataHome.reset();
        TempFolderTest::TearDown();
    }

    // Starts the service with extra arguments and points the crash report at it.
    void startService(const std::vector<std::string>& args) {
        // The service saves each received body under the reports folder; the caller's arguments
        // follow, such as the reply text or status.
        std::vector<std::string> all = {"--reports-dir", temp() + "/reports"};
        all.insert(all.end(), args.begin(), args.end());
        ASSERT_TRUE(m_server.start(test::SourcePath("tools/vendor_dev/vendor_dev_server.py"), all));
        // The observer posts to the address in this variable.
        m_endpoint.emplace("QM_CRASH_REPORT_URL", m_server.base() + "/DoLoadLog.php");
    }
    void pointAt(const std::string& endpoint) {
        m_endpoint.emplace("QM_CRASH_REPORT_URL", endpoint);
    }

    // The body of the next report the service received.
    std::string receivedReport() {
        // The service announces each saved body as "REPORT <path>". substr(7) skips the seven
        // characters of "REPORT " to get the path. Any other line, or none, yields "(no report)",
        // so that a comparison fails with readable text.
        const std::optional<std::string> line = m_server.readLine(10000);
        if (!line || line->rfind("REPORT ", 0) != 0) {
            return "(no report)";
        }
        return test::ReadFile(line->substr(7));
    }

    std::vector<std::string> logFiles() const {
        return test::ListFolder(temp() + "/data/Quillmark/log");
    }
    std::string logFile(const std::string& name) const {
        return test::ReadFile(temp() + "/data/Quillmark/log/" + name);
    }

private:
    std::optional<ScopedEnv> m_dataHome;
    std::optional<ScopedEnv> m_endpoint;
    test::TestServer m_server;
    PlainMessageHandler m_previous = nullptr;
};

TEST_F(CrashReportTest, SendsTheFormLogsAndShowsTheReply) {
    startService({"--crash-reply", "已收到，谢谢"});
    // The second argument becomes the exception field as it is, UTF-8 and "&" included.
    EXPECT_EQ(CrashObserver().onDumpCaught(11, "崩溃 a=b&c"), 1);
    // Key order, no escaping: the "&" and "=" inside values arrive as they are.
    EXPECT_EQ(receivedReport(), "exception=崩溃 a=b&c&mcode=machine&1&uid=user 1&vform=130443001");
    // One report gives exactly one log file, and its content is the reply byte for byte.
    const std::vector<std::string> logs = logFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logFile(logs[0]), "已收到，谢谢");
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0],
              std::make_pair(std::wstring(L"提示"), std::wstring(L"已收到，谢谢")));
}

// A 404 with a body is handled like any reply: logged and shown under "提示", not "错误".
TEST_F(CrashReportTest, AnErrorStatusCountsAsAReply) {
    startService({"--crash-status", "404", "--crash-reply", "<html>Not Found</html>"});
    CrashObserver().onDumpCaught(6, "SIGABRT");
    // Reads the service's REPORT line; its body is not checked here.
    receivedReport();
    const std::vector<std::string> logs = logFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logFile(logs[0]), "<html>Not Found</html>");
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0].first, L"提示");
    EXPECT_EQ(shownMessages()[0].second, L"<html>Not Found</html>");
}

// An empty reply still creates a log file and still shows a message, both empty.
TEST_F(CrashReportTest, AnEmptyReplyIsLoggedEmpty) {
    startService({"--crash-reply", ""});
    CrashObserver().onDumpCaught(11, "x");
    receivedReport();
    const std::vector<std::string> logs = logFiles();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logFile(logs[0]), "");
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0].second, L"");
}

// Each case fails before any reply: a closed port, an empty address and a file address. libcurl's
// text is shown under "错误", and no log file is written.
TEST_F(CrashReportTest, NoServiceShowsLibcurlsReasonAndLogsNothing) {
    struct Case {
        const char* name;
        std::string endpoint;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"refused", "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/DoLoadLog.php",
         L"Couldn't connect to server"},
        {"no address configured", "", L"URL using bad/illegal format or missing URL"},
        {"a local file", "file://" + temp() + "/data/Quillmark/config.ini",
         L"Unsupported protocol"},
    };
    for (const Case& c : cases) {
        shownMessages().clear();
        // emplace destroys the earlier ScopedEnv before setting the new value, so the cases do not
        // stack.
        pointAt(c.endpoint);
        EXPECT_EQ(CrashObserver().onDumpCaught(11, "x"), 1) << c.name;
        ASSERT_EQ(shownMessages().size(), 1u) << c.name;
        EXPECT_EQ(shownMessages()[0].first, L"错误") << c.name;
        EXPECT_EQ(shownMessages()[0].second, c.message) << c.name;
        EXPECT_TRUE(logFiles().empty()) << c.name;
    }
}

// A crashing process waits for its report: a reply of any size or a service that never
// answers must not hold it, fill the log folder or reach the message.
TEST_F(CrashReportTest, AHugeOrMissingReplyEndsTheReportWithAReason) {
    // A separate server whose paths answer with a given number of bytes, announced or streamed, or
    // answer late.
    test::TestServer server;
    ASSERT_TRUE(server.start(test::SourcePath("tests/services/servers/http_test_server.py"), {}));
    const int limitBefore = CDumpWardenUpload::timeLimitSeconds;
    // The limit is static; one second lets "/slow/60" end quickly with a timeout. The old value is
    // put back at the end.
    CDumpWardenUpload::timeLimitSeconds = 1;
    // One byte over the reply limit; both the announced and the streamed form must fail with the
    // same reason.
    const std::string tooMany = std::to_string(CDumpWardenUpload::kMaxReplyBytes + 1);
    struct Case {
        const char* name;
        std::string path;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"announced too long", "/big/" + tooMany, L"Maximum file size exceeded"},
        {"streams too long", "/stream/" + tooMany, L"Maximum file size exceeded"},
        {"never answers", "/slow/60", L"Timeout was reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        shownMessages().clear();
        pointAt(server.base() + c.path);
        EXPECT_EQ(CrashObserver().onDumpCaught(11, "x"), 1);
        ASSERT_EQ(shownMessages().size(), 1u);
        EXPECT_EQ(shownMessages()[0].first, L"错误");
        EXPECT_EQ(shownMessages()[0].second, c.message);
        EXPECT_TRUE(logFiles().empty());
    }
    // Exactly kMaxReplyBytes bytes is still accepted, so the reply is shown under "提示".
    pointAt(server.base() + "/big/" + std::to_string(CDumpWardenUpload::kMaxReplyBytes));
    shownMessages().clear();
    CrashObserver().onDumpCaught(11, "x");
    ASSERT_EQ(shownMessages().size(), 1u);
    EXPECT_EQ(shownMessages()[0].first, L"提示") << "a reply of exactly the limit is taken";
    CDumpWardenUpload::timeLimitSeconds = limitBefore;
}

}  // namespace
}  // namespace qm
