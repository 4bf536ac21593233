#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "services/http/unite_base.h"

typedef void CURL;
struct curl_slist;

namespace qm {

/// One synchronous HTTP or HTTPS request on libcurl's easy interface. The object may perform
/// again: it keeps its easy handle (and so its connections) and its header list. The reply body
/// is kept as received; any HTTP status counts as success. A failure leaves perform() false and
/// a wide text in getLastError(), which stays until cleared, even across a later success.
/// Only the protocols of protocols() are spoken (http and https unless set otherwise), and a
/// reply longer than maxReplyBytes() fails as "Maximum file size exceeded" with no body kept.
/// No exception leaves the object. Used by one thread at a time.
class CCurlHttpBase : public CUniteBase {
public:
    /// The default longest reply body: more than any service of ours sends.
    static constexpr size_t kDefaultMaxReplyBytes = 64 * 1024;

    CCurlHttpBase();
    /// caPath: a CA bundle file to trust instead of the system's trust store (empty: the
    /// system's). connectTimeoutMs and timeoutSeconds: 0 leaves libcurl's default. Tracing is on
    /// only when debug is exactly 1.
    CCurlHttpBase(const char* url, const char* caPath, int32_t connectTimeoutMs,
                  int32_t timeoutSeconds, uint8_t debug);
    ~CCurlHttpBase() override;

    void init() override;
    virtual bool prepare();
    virtual bool perform();
    virtual bool release(bool keep);
    virtual bool setCommonOptions();
    virtual bool setMethodOptions();
    virtual bool beforePerform();
    virtual bool afterPerform();
    virtual bool freeHeaders();
    /// Appends one header line ("Name: value"). Lines added before the first perform replace
    /// the two default lines.
    virtual bool addHeader(const char* line);
    virtual void resetResponse();
    virtual bool initCurl();
    virtual bool initHeaders();
    virtual int onDebug(CURL* handle, int type, const char* data, size_t size);
    virtual size_t onWrite(const char* data, size_t size, size_t count);

    int32_t connectTimeout() const { return m_connectTimeoutMs; }
    void setConnectTimeout(int32_t milliseconds) { m_connectTimeoutMs = milliseconds; }
    int32_t timeout() const { return m_timeoutSeconds; }
    void setTimeout(int32_t seconds) { m_timeoutSeconds = seconds; }
    uint8_t debug() const { return m_debug; }
    void setDebug(uint8_t debug) { m_debug = debug; }
    const std::string& url() const { return m_url; }
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& caPath() const { return m_caPath; }
    void setCaPath(const std::string& caPath) { m_caPath = caPath; }
    size_t maxReplyBytes() const { return m_maxReplyBytes; }
    void setMaxReplyBytes(size_t bytes) { m_maxReplyBytes = bytes; }
    /// libcurl's list of allowed protocols, for example "https" or "http,https".
    const std::string& protocols() const { return m_protocols; }
    void setProtocols(const std::string& protocols) { m_protocols = protocols; }
    const std::string& proxy() const { return m_proxy; }
    void setProxy(const std::string& proxy) { m_proxy = proxy; }
    /// The reply body as received, NUL-terminated.
    const char* response() const { return m_response.c_str(); }
    /// The reply body with its length (it may hold NUL bytes).
    const std::string& responseBytes() const { return m_response; }

protected:
    CURL* easyHandle() const { return m_easy; }
    /// Stores libcurl's description of code as the last error.
    void setCurlError(int code);

private:
    CURL* m_easy = nullptr;
    curl_slist* m_headers = nullptr;
    int32_t m_connectTimeoutMs = 0;
    int32_t m_timeoutSeconds = 0;
    uint8_t m_debug = 0;
    std::string m_url;
    std::string m_caPath;
    std::string m_response;
    std::string m_proxy;
    std::string m_protocols = "http,https";
    size_t m_maxReplyBytes = kDefaultMaxReplyBytes;
    bool m_replyTooLarge = false;
};

}  // namespace qm
