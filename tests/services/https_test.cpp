/*
 * Runs the curl-backed HTTPS clients against a local Python server that presents a certificate
 * generated for each test. CCurlHttpQuery and the one-shot CCurlHttpSimple::httpsGet must refuse
 * that self-signed peer until its certificate is given as the CA path; the tests also cover
 * appending replies, a reply size limit and trace output. caPath and traceEnabled are static
 * members shared by every test, so each test that sets them puts them back before it ends.
 */
#include "services/http/curl_http_query.h"
#include "services/http/curl_http_simple.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

// An HTTPS server on 127.0.0.1 with a certificate made for this test alone.
class HttpsTest : public test::TempFolderTest {
protected:
    // A failing ASSERT here stops the test before its body runs; the key path matters only to the
    // server, so it stays local.
    void SetUp() override {
        TempFolderTest::SetUp();
        std::string key;
        ASSERT_TRUE(test::MakeSelfSignedCertificate(temp(), m_cert, key));
        ASSERT_TRUE(m_server.start(test::SourcePath("tests/services/servers/http_test_server.py"),
                                   {"--cert", m_cert, "--key", key}));
    }
    std::string url(const std::string& path) const { return m_server.base(true) + path; }
    const std::string& cert() const { return m_cert; }

private:
    std::string m_cert;
    test::TestServer m_server;
};

TEST_F(HttpsTest, SelfSignedServerFailsAgainstTheSystemTrustStore) {
    // An empty CA path leaves the generated certificate untrusted, so perform fails before any
    // reply and the response stays empty.
    CCurlHttpQuery query(url("/text/secret").c_str(), "", 0, 0, 0);
    EXPECT_FALSE(query.perform());
    EXPECT_STREQ(query.getLastError(), L"SSL peer certificate or SSH remote key was not OK");
    EXPECT_STREQ(query.response(), "");
}

TEST_F(HttpsTest, TheCaPathMakesTheServerTrusted) {
    CCurlHttpQuery query(url("/utf8").c_str(), cert().c_str(), 5000, 10, 0);
    ASSERT_TRUE(query.perform()) << query.getLastError();
    EXPECT_STREQ(query.response(), "已收到，谢谢");
}

TEST_F(HttpsTest, OneShotGetVerifiesThePeer) {
    std::string response;
    // Without caPath the call returns a nonzero code and appends nothing.
    EXPECT_EQ(CCurlHttpSimple::httpsGet(url("/text/hello"), response), 60);
    EXPECT_EQ(response, "");

    // caPath is static, so it is cleared right away to keep later tests on the default trust.
    CCurlHttpSimple::caPath = cert();
    EXPECT_EQ(CCurlHttpSimple::httpsGet(url("/text/hello"), response), 0);
    CCurlHttpSimple::caPath.clear();
    EXPECT_EQ(response, "hello");
}

TEST_F(HttpsTest, OneShotGetAppendsToTheResponse) {
    CCurlHttpSimple::caPath = cert();
    std::string response = "earlier:";
    EXPECT_EQ(CCurlHttpSimple::httpsGet(url("/text/reply"), response), 0);
    EXPECT_EQ(response, "earlier:reply");

    std::string nothing = "kept";
    // ClosedPort names a loopback port with no listener; the connect failure gives another code
    // and leaves the earlier text as it was.
    EXPECT_EQ(CCurlHttpSimple::httpsGet(
                  "https://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/", nothing),
              7);
    EXPECT_EQ(nothing, "kept");
    CCurlHttpSimple::caPath.clear();
}

// A reply beyond the limit is dropped whole, announced or not; what the text held stays.
TEST_F(HttpsTest, OneShotGetRefusesAReplyBeyondTheLimit) {
    CCurlHttpSimple::caPath = cert();
    const size_t limit = CCurlHttpSimple::kMaxReplyBytes;
    for (const char* route : {"/big/", "/stream/"}) {
        SCOPED_TRACE(route);
        std::string exact = "earlier:";
        EXPECT_EQ(CCurlHttpSimple::httpsGet(url(route + std::to_string(limit)), exact), 0);
        // 8 is the length of "earlier:", so a reply of exactly the limit was appended whole.
        EXPECT_EQ(exact.size(), 8 + limit);
        std::string over = "earlier:";
        EXPECT_EQ(CCurlHttpSimple::httpsGet(url(route + std::to_string(limit + 1)), over), 63);
        EXPECT_EQ(over, "earlier:");
    }
    CCurlHttpSimple::caPath.clear();
}

TEST_F(HttpsTest, OneShotGetTracesToStandardOutput) {
    CCurlHttpSimple::caPath = cert();
    std::string response;
    std::string traced;
    {
        // Tracing is switched on and off inside the block, so the capture, destroyed at its end,
        // has given standard output back before any assertion prints.
        CCurlHttpSimple::traceEnabled = 1;
        test::CaptureFd out(1);
        EXPECT_EQ(CCurlHttpSimple::httpsGet(url("/text/trace"), response), 0);
        traced = out.text();
        CCurlHttpSimple::traceEnabled = 0;
    }
    EXPECT_NE(traced.find("[HEADER_OUT]GET /text/trace HTTP/1.1\r\n"), std::string::npos) << traced;
    // A record is its tag, the raw bytes and a newline; the header line already ends in CR LF, so
    // the newline comes after it.
    EXPECT_NE(traced.find("[HEADER_IN]HTTP/1.1 200 OK\r\n\n"), std::string::npos) << traced;
    EXPECT_NE(traced.find("[DATA_IN]trace\n"), std::string::npos) << traced;
    // Informational records are not printed.
    EXPECT_EQ(traced.find("Trying"), std::string::npos) << traced;

    // With tracing off, nothing reaches standard output at all.
    test::CaptureFd out(1);
    EXPECT_EQ(CCurlHttpSimple::httpsGet(url("/text/quiet"), response), 0);
    EXPECT_EQ(out.text(), "");
    CCurlHttpSimple::caPath.clear();
}

}  // namespace
}  // namespace qm
