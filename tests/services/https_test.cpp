#include "app/http/curl_http_query.h"
#include "app/http/curl_http_simple.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

// An HTTPS server on 127.0.0.1 with a certificate made for this test alone.
class HttpsTest : public test::TempFolderTest {
protected:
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
    EXPECT_EQ(CCurlHttpSimple::httpsGet(url("/text/hello"), response), 60);
    EXPECT_EQ(response, "");

    CCurlHttpSimple::caPath = cert();
    EXPECT_EQ(CCurlHttpSimple::httpsGet(url("/text/hello"), response), 0);
    CCurlHttpSimple::caPath.clear();
    EXPECT_EQ(response, "hello");
}

}  // namespace
}  // namespace qm
