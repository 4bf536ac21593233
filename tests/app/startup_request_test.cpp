/*
 * Checks the start-up information request against a local HTTPS service whose reply the test
 * writes to a file. The tests cover how each reply shape changes AppInfo or leaves it alone, what
 * the query and signature look like in the service's request log, and that untrusted, absent,
 * silent or plain-HTTP services lead to no update offer. Each fixture test gets a new temporary
 * folder, certificate and service, and the base address, CA file and signing key stay set in the
 * environment for the whole test. The last tests call the signature, address and nonce helpers
 * directly.
 */
#include "services/update/startup_request.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "services/http/curl_http_simple.h"
#include "services/settings/app_info.h"
#include "services/update/startup_reply.h"
#include "tests/app/update_test_support.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

using test::AppInfoScope;
using test::ScopedEnv;

// The service and the request both use this key; the signature test also checks that this text
// never shows up in the request log.
constexpr char kTestKey[] = "TestKey7Signs4Tests";

// A fresh HTTPS start-up information service per test, with a certificate made for 127.0.0.1
// that the request trusts through QM_SERVICE_CA_FILE. The reply comes from a file the test
// writes; the service logs every request it gets.
class StartupServiceTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(test::MakeSelfSignedCertificate(temp(), m_cert, m_key));
        // This default reply offers a newer version, so a test that writes no reply of its own
        // sees updateAvailable become true.
        writeReply(R"({"errno":"1000","res":{"OlVersion":"444"}})");
        ASSERT_TRUE(startService(m_server, {}));
        // The ScopedEnv objects live in m_env until the fixture is destroyed, so a test can shadow
        // one of these variables with its own ScopedEnv inside its body.
        m_env.emplace_back(
            std::make_unique<ScopedEnv>("QM_SERVICE_BASE_URL", m_server.base(true) + "/"));
        m_env.emplace_back(std::make_unique<ScopedEnv>("QM_SERVICE_CA_FILE", m_cert));
        m_env.emplace_back(std::make_unique<ScopedEnv>("QM_SIGNING_KEY", kTestKey));
    }

    // extra is added after the common arguments, e.g. {"--stall", "60"} for a service that never
    // answers.
    bool startService(test::TestServer& server, std::vector<std::string> extra) {
        std::vector<std::string> args = {"--cert",        m_cert,      "--key", m_key,
                                         "--reply-file",  replyPath(), "--log", logPath(),
                                         "--signing-key", kTestKey};
        args.insert(args.end(), extra.begin(), extra.end());
        return server.start(test::SourcePath("tools/vendor_dev/startup_info.py"), args);
    }

    void writeReply(const std::string& body) { test::WriteFile(replyPath(), body); }
    std::string replyPath() const { return temp() + "/reply.json"; }
    std::string logPath() const { return temp() + "/requests.log"; }
    std::string requestLog() const {
        // Returns an empty string when the service logged nothing, which is what the no-contact
        // tests compare against.
        return test::Exists(logPath()) ? test::ReadFile(logPath()) : std::string();
    }

    // What a case expects to find in AppInfo afterwards; fields start as in resetContacts().
    static void resetContacts() {
        AppInfo().updateAvailable = false;
        AppInfo().updateMemo = L"old memo";
        AppInfo().qq = L"old-qq";
        AppInfo().web = test::kTestHomePage;
    }

    AppInfoScope m_appInfo;
    std::string m_cert;
    std::string m_key;
    test::TestServer m_server;
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

// Holds one reply body and the AppInfo fields expected after RequestStartupInfo has read it; name
// labels a failure through SCOPED_TRACE.
struct ReplyCase {
    const char* name;
    std::string body;
    bool updateAvailable;
    std::wstring memo;
    std::wstring qq;
    std::wstring web;
};

TEST_F(StartupServiceTest, RepliesChangeAppInfoOnlyWhenUsable) {
    const std::wstring home = test::kTestHomePage;
    // OlVersion is compared as text with the current 443: "45" counts as greater because its
    // second character 5 beats 4, and "1000" as less because 1 comes before 4. Only errno "1000",
    // as a string or as the number 1000, is accepted. LoadUrl contacts are lower-cased and applied
    // even when no update is offered, a web value must be an http or https address, and a later qq
    // or web entry replaces an earlier one.
    const ReplyCase cases[] = {
        {"newer version with memo and contacts",
         R"({"errno":"1000","res":{"OlVersion":"444","UpdateMemo":"修复崩溃,提升速度",)"
         R"("LoadUrl":"qq:12345;web:https://quillmark.test/news"}})",
         true, L"修复崩溃  \n提升速度", L"12345", L"https://quillmark.test/news"},
        {"shorter text that compares greater", R"({"errno":"1000","res":{"OlVersion":"45"}})", true,
         L"old memo", L"old-qq", home},
        {"equal version", R"({"errno":"1000","res":{"OlVersion":"443","UpdateMemo":""}})", false,
         L"old memo", L"old-qq", home},
        {"1000 compares less than 443", R"({"errno":"1000","res":{"OlVersion":"1000"}})", false,
         L"old memo", L"old-qq", home},
        {"not JSON", "<html><body>502 Bad Gateway</body></html>", false, L"old memo", L"old-qq",
         home},
        {"errno 999", R"({"errno":"999","res":{"OlVersion":"444","LoadUrl":"qq:1"}})", false,
         L"old memo", L"old-qq", home},
        {"errno as the number 1000", R"({"errno":1000,"res":{"OlVersion":"444"}})", true,
         L"old memo", L"old-qq", home},
        {"errno as the number 999", R"({"errno":999,"res":{"OlVersion":"444"}})", false,
         L"old memo", L"old-qq", home},
        {"errno as a flag", R"({"errno":true,"res":{"OlVersion":"444"}})", false, L"old memo",
         L"old-qq", home},
        {"missing res", R"({"errno":"1000"})", false, L"old memo", L"old-qq", home},
        {"res members of the wrong kind",
         R"({"errno":"1000","res":{"OlVersion":["999"],"UpdateMemo":{},"LoadUrl":[1]}})", false,
         L"old memo", L"old-qq", home},
        {"root is an array", R"([{"errno":"1000"}])", false, L"old memo", L"old-qq", home},
        {"capital letters in LoadUrl",
         R"({"errno":"1000","res":{"LoadUrl":"QQ:AbC123;Web:HTTPS://Quillmark.TEST/Page"}})", false,
         L"old memo", L"abc123", L"https://quillmark.test/page"},
        {"web address with a port",
         R"({"errno":"1000","res":{"LoadUrl":"web:http://127.0.0.1:8080/x;qq:7"}})", false,
         L"old memo", L"7", L"http://127.0.0.1:8080/x"},
        {"web value that is no web address",
         R"({"errno":"1000","res":{"LoadUrl":"qq:8;web:file:///etc/passwd"}})", false, L"old memo",
         L"8", home},
        {"web value that is a script",
         R"j({"errno":"1000","res":{"LoadUrl":"web:javascript:alert(1)"}})j", false, L"old memo",
         L"old-qq", home},
        {"stray separators, later entry wins",
         R"({"errno":"1000","res":{"LoadUrl":";;qq:1;;:web:https://a.test/;other:x;qq:2;"}})",
         false, L"old memo", L"2", L"https://a.test/"},
        {"entry without a value", R"({"errno":"1000","res":{"LoadUrl":"qq"}})", false, L"old memo",
         L"", home},
        {"web value with an undecodable byte",
         "{\"errno\":\"1000\",\"res\":{\"LoadUrl\":\"qq:9;web:https://a.test/\xFF\"}}", false,
         L"old memo", L"9", home},
        {"a long memo is cut at a whole character",
         R"({"errno":"1000","res":{"UpdateMemo":")" + std::string(kMaxUpdateMemoBytes - 1, 'a') +
             "修\"}}",
         false, std::wstring(kMaxUpdateMemoBytes - 1, L'a'), L"old-qq", home},
        {"an overlong LoadUrl is not read",
         R"({"errno":"1000","res":{"LoadUrl":"qq:5;web:https://a.test/)" +
             std::string(kMaxLoadUrlBytes, 'a') + "\"}}",
         false, L"old memo", L"old-qq", home},
        {"a reply beyond the size limit changes nothing",
         R"({"errno":"1000","res":{"OlVersion":"444","LoadUrl":"qq:6","UpdateMemo":")" +
             std::string(CCurlHttpSimple::kMaxReplyBytes, 'a') + "\"}}",
         false, L"old memo", L"old-qq", home},
        {"reply ends at its first NUL",
         std::string(R"({"errno":"1000","res":{"OlVersion":"444"}})") + '\0' + "]]garbage", true,
         L"old memo", L"old-qq", home},
    };
    // Each case rewrites the reply file and resets AppInfo before its request, so no case sees a
    // field that an earlier case changed.
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeReply(c.body);
        resetContacts();
        RequestStartupInfo();
        EXPECT_EQ(AppInfo().updateAvailable, c.updateAvailable);
        EXPECT_EQ(AppInfo().updateMemo, c.memo);
        EXPECT_EQ(AppInfo().qq, c.qq);
        EXPECT_EQ(AppInfo().web, c.web);
    }
}

TEST_F(StartupServiceTest, RequestCarriesFourKeysAndAValidSignature) {
    RequestStartupInfo();
    EXPECT_TRUE(AppInfo().updateAvailable);
    const std::string log = requestLog();
    std::smatch match;
    // The query must hold install, version_information, nonce_str and sign in this order, with a
    // 32-character nonce and 32 upper-case hex digits. Group 1 captures the nonce and group 2 the
    // signature.
    const std::regex query(
        R"re("query": "install=2&version_information=130443001&nonce_str=([A-Za-z0-9]{32})&sign=([0-9A-F]{32})")re");
    ASSERT_TRUE(std::regex_search(log, match, query)) << log;
    // Recomputing the signature from the captured nonce shows that it covers the same install,
    // version and nonce values that were sent.
    EXPECT_EQ(match[2].str(), StartupSignature("2", match[1].str(), "130443001", kTestKey));
    EXPECT_NE(log.find(R"("signed": true)"), std::string::npos) << log;
    EXPECT_EQ(log.find(kTestKey), std::string::npos) << "the key itself must never be sent";
}

TEST_F(StartupServiceTest, ServiceRefusesASignatureMadeWithAnotherKey) {
    // Replaces the fixture's key for this test only. The service still logs the request, but marks
    // it unsigned with a bad signature.
    ScopedEnv wrongKey("QM_SIGNING_KEY", "AnotherKey000000000");
    RequestStartupInfo();
    EXPECT_FALSE(AppInfo().updateAvailable);
    const std::string log = requestLog();
    EXPECT_NE(log.find(R"("signed": false)"), std::string::npos) << log;
    EXPECT_NE(log.find("bad signature"), std::string::npos) << log;
}

TEST_F(StartupServiceTest, UntrustedCertificateGivesNoOffer) {
    // An empty CA file takes away the trust in the self-signed certificate, so the connection
    // fails before any request is logged.
    ScopedEnv systemTrust("QM_SERVICE_CA_FILE", "");
    RequestStartupInfo();
    EXPECT_FALSE(AppInfo().updateAvailable);
    EXPECT_EQ(requestLog(), "") << "the TLS handshake must fail before any request is sent";
}

TEST_F(StartupServiceTest, NoServiceGivesNoOffer) {
    const struct {
        const char* name;
        std::string base;
    } cases[] = {
        {"nothing listens",
         "https://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/"},
        {"no service configured", ""},
    };
    // Neither case may reach the service; the shared empty log is checked once, after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnv base("QM_SERVICE_BASE_URL", c.base);
        resetContacts();
        RequestStartupInfo();
        EXPECT_FALSE(AppInfo().updateAvailable);
        EXPECT_EQ(AppInfo().qq, L"old-qq");
        EXPECT_EQ(AppInfo().web, test::kTestHomePage);
    }
    EXPECT_EQ(requestLog(), "");
}

// A service that accepts the connection and never answers must not hold start-up for longer
// than the request's overall limit (10 seconds; one here, so that the test is quick).
TEST_F(StartupServiceTest, SilentServiceIsGivenUpAtTheTimeLimit) {
    test::TestServer silent;
    ASSERT_TRUE(startService(silent, {"--stall", "60"}));
    ScopedEnv base("QM_SERVICE_BASE_URL", silent.base(true) + "/");
    // The limit is a static shared by every request, so the old value is put back right after the
    // call for the tests that follow.
    const long limitBefore = CCurlHttpSimple::timeLimitMs;
    CCurlHttpSimple::timeLimitMs = 1000;
    RequestStartupInfo();
    CCurlHttpSimple::timeLimitMs = limitBefore;
    EXPECT_FALSE(AppInfo().updateAvailable);
}

// The request is signed, not encrypted: a plain-HTTP base address is never contacted.
TEST_F(StartupServiceTest, PlainHttpServiceIsNeverAsked) {
    test::TestServer plain;
    // This server gets no --cert or --key, and its address comes from base() without the true used
    // elsewhere.
    ASSERT_TRUE(
        plain.start(test::SourcePath("tools/vendor_dev/startup_info.py"),
                    {"--reply-file", replyPath(), "--log", logPath(), "--signing-key", kTestKey}));
    ScopedEnv base("QM_SERVICE_BASE_URL", plain.base() + "/");
    resetContacts();
    RequestStartupInfo();
    EXPECT_FALSE(AppInfo().updateAvailable);
    // An empty log shows that no request reached the plain service.
    EXPECT_EQ(requestLog(), "");
}

TEST(StartupSignature, IsTheUpperCaseMd5OfTheSortedSigningText) {
    // The fixed expected value pins the signing function's output for these exact inputs.
    EXPECT_EQ(StartupSignature("2", "AbCdEfGhIjKlMnOpQrStUvWxYz012345", "130443001",
                               "QuillmarkDevSign042"),
              "F09D3208F95DC1CC2F24B88E0E7A257C");
}

TEST(StartupSignature, AddressHoldsTheKeysInQueryOrder) {
    // The base address is followed by the fixed path and the four keys in the order install,
    // version_information, nonce_str, sign, with each value inserted exactly as given.
    EXPECT_EQ(StartupRequestAddress("https://svc.test/", "1", "130443001", "n0nce", "SIGN"),
              "https://svc.test/Index/UserLogin/DoLoadInfo?install=1&version_information="
              "130443001&nonce_str=n0nce&sign=SIGN");
}

TEST(MakeNonce, GivesThirtyTwoLettersAndDigits) {
    // Only the form of the nonce is checked; two calls are not compared with each other.
    EXPECT_TRUE(std::regex_match(MakeNonce(), std::regex("[A-Za-z0-9]{32}")));
}

}  // namespace
}  // namespace qm
