/*
 * Exercises the libcurl-based query, post and one-shot GET classes against a local Python server
 * whose paths give known replies: a given status, a fixed text, the request's headers, an echo of
 * the body, a late answer, or a given number of bytes, announced or streamed. The tests cover what
 * counts as success, how the response and the last error persist between calls, the default header
 * lines, the exact POST body, libcurl's failure texts, the reply size limit, the debug trace and
 * write callbacks that subclasses can replace, and starting over with release and init.
 */
#include "services/http/curl_http_post.h"
#include "services/http/curl_http_query.h"
#include "services/http/curl_http_simple.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

// The default header lines are sent when no header has been added; /headers returns each received
// header followed by a line feed, which the searches include.
constexpr const char* kAcceptLine =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;"
    "q=0.8";
constexpr const char* kUserAgentLine =
    "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/69.0.3497.100 Safari/537.36";

class HttpClientTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(
            m_server.start(test::SourcePath("tests/services/servers/http_test_server.py"), {}));
    }
    std::string url(const std::string& path) const { return m_server.base() + path; }

private:
    test::TestServer m_server;
};

TEST_F(HttpClientTest, ErrorStatusesCountAsSuccess) {
    for (const char* status : {"404", "500"}) {
        // As the later cases use them, the fourth argument is the timeout in seconds and the fifth
        // the debug mode; zero means neither.
        CCurlHttpQuery query(url(std::string("/status/") + status).c_str(), "", 0, 0, 0);
        // A 404 or 500 is a completed transfer: perform returns true, the body is kept and no
        // error is set.
        EXPECT_TRUE(query.perform()) << status;
        EXPECT_EQ(std::string(query.response()), std::string("status ") + status + " body");
        EXPECT_STREQ(query.getLastError(), L"");
    }
}

TEST_F(HttpClientTest, EachPerformStartsAFreshResponse) {
    CCurlHttpQuery query(url("/text/first").c_str(), "", 0, 0, 0);
    ASSERT_TRUE(query.perform());
    EXPECT_STREQ(query.response(), "first");
    // The second perform replaces the earlier response instead of appending to it.
    query.setUrl(url("/text/second"));
    ASSERT_TRUE(query.perform());
    EXPECT_STREQ(query.response(), "second");
}

TEST_F(HttpClientTest, SendsTheTwoDefaultHeaderLines) {
    CCurlHttpQuery query(url("/headers").c_str(), "", 0, 0, 0);
    ASSERT_TRUE(query.perform());
    const std::string headers = query.response();
    EXPECT_NE(headers.find(std::string(kAcceptLine) + "\n"), std::string::npos) << headers;
    EXPECT_NE(headers.find(std::string(kUserAgentLine) + "\n"), std::string::npos) << headers;
}

// Once any header has been added, the default lines are not sent at all.
TEST_F(HttpClientTest, AddedHeadersTakeThePlaceOfTheDefaults) {
    CCurlHttpQuery query(url("/headers").c_str(), "", 0, 0, 0);
    ASSERT_TRUE(query.addHeader("X-Quillmark: 1"));
    ASSERT_TRUE(query.perform());
    const std::string headers = query.response();
    EXPECT_NE(headers.find("X-Quillmark: 1\n"), std::string::npos) << headers;
    EXPECT_EQ(headers.find("Mozilla"), std::string::npos) << headers;
}

TEST_F(HttpClientTest, PostBodyArrivesByteForByte) {
    // The body holds raw form characters, UTF-8 and every byte from 1 to 255; responseBytes lets
    // the whole echo be compared, not just a C string.
    std::string body = "exception=a&b=c 中文&mcode=&uid=";
    for (int byte = 1; byte < 256; ++byte) {
        body += static_cast<char>(byte);
    }
    body += std::string(100000, 'z');
    CCurlHttpPost post(url("/echo").c_str(), "", 0, 0, 0);
    post.setBody(body);
    // The echo is longer than a reply may be by default.
    post.setMaxReplyBytes(body.size());
    ASSERT_TRUE(post.perform()) << post.getLastError();
    EXPECT_TRUE(post.responseBytes() == body);

    // The same object sends its next body as a form, with the urlencoded content type.
    post.setUrl(url("/headers"));
    ASSERT_TRUE(post.perform());
    EXPECT_NE(std::string(post.response()).find("Content-Type: application/x-www-form-urlencoded"),
              std::string::npos);
}

TEST_F(HttpClientTest, LastErrorStaysUntilCleared) {
    CCurlHttpQuery query(("http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/").c_str(),
                         "", 0, 0, 0);
    EXPECT_FALSE(query.perform());
    EXPECT_STREQ(query.getLastError(), L"Couldn't connect to server");
    query.setUrl(url("/text/ok"));
    EXPECT_TRUE(query.perform());
    EXPECT_STREQ(query.response(), "ok");
    // A successful perform does not clear the earlier error; GetLastError returns the same text as
    // getLastError, and only ClearLastError empties it.
    EXPECT_STREQ(query.GetLastError(), L"Couldn't connect to server");
    query.ClearLastError();
    EXPECT_STREQ(query.getLastError(), L"");
}

TEST_F(HttpClientTest, FailuresCarryLibcurlsText) {
    struct Case {
        const char* name;
        std::string url;
        int32_t timeoutSeconds;
        const wchar_t* error;
    };
    // A one-second timeout against a five-second answer times out; the file address is refused as
    // a protocol, so the file written below is never read.
    const Case cases[] = {
        {"timeout", url("/slow/5"), 1, L"Timeout was reached"},
        {"empty address", "", 0, L"URL using bad/illegal format or missing URL"},
        {"unknown scheme", "gopherx://127.0.0.1/", 0, L"Unsupported protocol"},
        {"a local file", "file://" + temp() + "/secret", 0, L"Unsupported protocol"},
    };
    test::WriteFile(temp() + "/secret", "must not be read");
    for (const Case& c : cases) {
        CCurlHttpQuery query(c.url.c_str(), "", 0, c.timeoutSeconds, 0);
        EXPECT_FALSE(query.perform()) << c.name;
        EXPECT_STREQ(query.getLastError(), c.error) << c.name;
    }
}

TEST_F(HttpClientTest, RepliesBeyondTheLimitFailWithoutABody) {
    // The same limit applies whether the size is announced in advance or only known while
    // streaming; an accepted reply has exactly limit bytes.
    const size_t limit = CCurlHttpBase::kDefaultMaxReplyBytes;
    const struct {
        const char* name;
        std::string path;
        size_t maxBytes;
        bool accepted;
    } cases[] = {
        {"announced, exactly the limit", "/big/" + std::to_string(limit), 0, true},
        {"announced, one byte over", "/big/" + std::to_string(limit + 1), 0, false},
        {"streamed, exactly the limit", "/stream/" + std::to_string(limit), 0, true},
        {"streamed, one byte over", "/stream/" + std::to_string(limit + 1), 0, false},
        {"a lower limit of the object", "/stream/11", 10, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CCurlHttpQuery query(url(c.path).c_str(), "", 0, 10, 0);
        if (c.maxBytes != 0) {
            query.setMaxReplyBytes(c.maxBytes);
        }
        EXPECT_EQ(query.perform(), c.accepted);
        if (c.accepted) {
            // Rejected replies leave no partial body behind.
            EXPECT_EQ(query.responseBytes().size(), limit);
        } else {
            EXPECT_STREQ(query.getLastError(), L"Maximum file size exceeded");
            EXPECT_EQ(query.responseBytes(), "");
        }
    }
}

// Counts what libcurl hands to the overridable slots.
class RecordingQuery : public CCurlHttpQuery {
public:
    using CCurlHttpQuery::CCurlHttpQuery;
    // Records libcurl's record type and exactly size bytes, since the data is not NUL-terminated;
    // returning 0 lets the transfer continue.
    int onDebug(CURL*, int type, const char* data, size_t size) override {
        records.emplace_back(type, std::string(data, size));
        return 0;
    }
    size_t onWrite(const char* data, size_t size, size_t count) override {
        // Returning 0 instead of size * count tells libcurl that the data was not taken, which
        // ends the transfer with a write error.
        if (refuseData) {
            return 0;
        }
        return CCurlHttpQuery::onWrite(data, size, count);
    }
    std::vector<std::pair<int, std::string>> records;
    bool refuseData = false;
};

TEST_F(HttpClientTest, TraceOnlyWhenDebugIsExactlyOne) {
    // Debug mode 1 routes libcurl's trace to onDebug; mode 2 below produces neither records nor
    // standard-error output.
    RecordingQuery traced(url("/text/traced").c_str(), "", 0, 0, 1);
    ASSERT_TRUE(traced.perform());
    bool sawRequestLine = false;
    for (const auto& [type, text] : traced.records) {
        // Type 2 is libcurl's outgoing header record.
        sawRequestLine = sawRequestLine || (type == 2 && text.rfind("GET /text/traced", 0) == 0);
    }
    EXPECT_TRUE(sawRequestLine);

    RecordingQuery quiet(url("/text/quiet").c_str(), "", 0, 0, 2);
    test::CaptureFd err(2);
    ASSERT_TRUE(quiet.perform());
    EXPECT_TRUE(quiet.records.empty());
    EXPECT_EQ(err.text(), "");
}

TEST_F(HttpClientTest, DebugLineShowsExactlyTheRecord) {
    CCurlHttpQuery query;
    test::CaptureFd err(2);
    // The record is not NUL-terminated: only its size counts.
    EXPECT_EQ(query.onDebug(nullptr, 2, "GET / HTTP/1.1 and more", 5), 0);
    EXPECT_EQ(err.text(), "Type:2,GET /\n");
}

TEST_F(HttpClientTest, AWriteFailureEndsTheTransfer) {
    RecordingQuery query(url("/text/refused").c_str(), "", 0, 0, 0);
    query.refuseData = true;
    EXPECT_FALSE(query.perform());
    EXPECT_STREQ(query.getLastError(), L"Failed writing received data to disk/application");
    CCurlHttpQuery plain;
    EXPECT_EQ(plain.onWrite(nullptr, 1, 4), static_cast<size_t>(-1));
}

TEST_F(HttpClientTest, ReleaseAndInitStartOver) {
    CCurlHttpQuery query(url("/headers").c_str(), "", 0, 0, 0);
    ASSERT_TRUE(query.addHeader("X-First: 1"));
    ASSERT_TRUE(query.perform());
    // release(false) drops the header list, so the next perform falls back to the default lines.
    EXPECT_TRUE(query.release(false));
    // Without its header list the object builds the default lines again.
    ASSERT_TRUE(query.perform());
    EXPECT_NE(std::string(query.response()).find("Mozilla"), std::string::npos);
    query.setTimeout(5);
    // init puts the settings back to their defaults, which makes the timeout 0 again.
    query.init();
    EXPECT_EQ(query.timeout(), 0);
    ASSERT_TRUE(query.perform());
}

// The one-shot GET speaks HTTPS only (its tests against a server are in https_test.cpp).
TEST_F(HttpClientTest, OneShotGetRefusesEveryOtherScheme) {
    test::WriteFile(temp() + "/secret", "must not be read");
    for (const std::string& address : {url("/text/reply"), "file://" + temp() + "/secret"}) {
        SCOPED_TRACE(address);
        std::string response = "kept";
        // httpsGet returns 1 for any non-HTTPS address and leaves the caller's response string
        // untouched.
        EXPECT_EQ(CCurlHttpSimple::httpsGet(address, response), 1);
        EXPECT_EQ(response, "kept");
    }
}

}  // namespace
}  // namespace qm
