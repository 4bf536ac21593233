/*
 * Runs one request on a reusable libcurl easy handle through fixed hooks. perform calls prepare,
 * which clears the reply, creates the handle if there is none and adds the two default header
 * lines if the list is empty. It then calls setCommonOptions, the subclass's setMethodOptions and
 * beforePerform, the transfer itself and afterPerform, stopping at the first false. libcurl
 * reaches the object through two plain callbacks whose user pointer is this. The handle and header
 * list live across performs and are freed only by init, release(false) or the destructor.
 */
#include "services/http/curl_http_base.h"

#include <curl/curl.h>

#include <algorithm>
#include <stdexcept>

#include "services/http/curl_http_global.h"
#include "services/http/text_convert.h"

namespace qm {
namespace {

constexpr const char* kAcceptLine =
    "Accept: text/html,application/xhtml+xml,application/xml;q=0.9,image/webp,image/apng,*/*;"
    "q=0.8";
constexpr const char* kUserAgentLine =
    "User-Agent: Mozilla/5.0 (Windows NT 6.1; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/69.0.3497.100 Safari/537.36";

// libcurl calls these plain functions; they hand over to the object's own operations, so a
// subclass may override onWrite and onDebug.
size_t writeCallback(char* data, size_t size, size_t count, void* object) {
    // object is the this given as CURLOPT_WRITEDATA. The call is virtual, so a subclass's onWrite
    // receives the bytes.
    return static_cast<CCurlHttpBase*>(object)->onWrite(data, size, count);
}

int debugCallback(CURL* handle, curl_infotype type, char* data, size_t size, void* object) {
    return static_cast<CCurlHttpBase*>(object)->onDebug(handle, static_cast<int>(type), data, size);
}

}  // namespace

CCurlHttpBase::CCurlHttpBase() {
    CCurlHttpGlobal::globalInit();
}

// A null url or caPath is stored as an empty string.
CCurlHttpBase::CCurlHttpBase(const char* url, const char* caPath, int32_t connectTimeoutMs,
                             int32_t timeoutSeconds, uint8_t debug)
    : m_connectTimeoutMs(connectTimeoutMs),
      m_timeoutSeconds(timeoutSeconds),
      m_debug(debug),
      m_url(url != nullptr ? url : ""),
      m_caPath(caPath != nullptr ? caPath : "") {
    CCurlHttpGlobal::globalInit();
}

CCurlHttpBase::~CCurlHttpBase() {
    if (m_headers != nullptr) {
        curl_slist_free_all(m_headers);
    }
    if (m_easy != nullptr) {
        curl_easy_cleanup(m_easy);
    }
}

// Restores the timeouts and tracing to 0 but keeps the url, CA path, proxy, protocols and reply
// limit. release is virtual, so a subclass sees the teardown.
void CCurlHttpBase::init() {
    CCurlHttpGlobal::globalInit();
    // Handles from an earlier use are freed rather than dropped.
    release(false);
    m_connectTimeoutMs = 0;
    m_timeoutSeconds = 0;
    m_debug = 0;
}

bool CCurlHttpBase::prepare() {
    resetResponse();
    return initCurl() && initHeaders();
}

bool CCurlHttpBase::perform() {
    if (!prepare()) {
        return false;
    }
    if (!setCommonOptions() || !setMethodOptions() || !beforePerform()) {
        return false;
    }
    const CURLcode result = curl_easy_perform(m_easy);
    if (result != CURLE_OK) {
        // A reply that announced no length is stopped by the write callback; it reads the same
        // as one that announced too much.
        if (m_replyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
            m_response.clear();
            setCurlError(CURLE_FILESIZE_EXCEEDED);
            return false;
        }
        setCurlError(result);
        return false;
    }
    return afterPerform();
}

// With keep true, both the handle and the header list stay in place; resetResponse calls it that
// way between performs.
bool CCurlHttpBase::release(bool keep) {
    if (!keep) {
        freeHeaders();
        if (m_easy != nullptr) {
            curl_easy_cleanup(m_easy);
            m_easy = nullptr;
        }
    }
    return true;
}

void CCurlHttpBase::setCurlError(int code) {
    // The text is what a standard exception carrying libcurl's description would report.
    const std::runtime_error failure(curl_easy_strerror(static_cast<CURLcode>(code)));
    setLastError(L"%ls", exceptionText(failure).c_str());
}

bool CCurlHttpBase::setCommonOptions() {
    // Each option is set only while all the ones before it succeeded, and the first failing code
    // is the one reported at the end.
    CURLcode rc =
        curl_easy_setopt(m_easy, CURLOPT_PROXY, m_proxy.empty() ? nullptr : m_proxy.c_str());
    if (rc == CURLE_OK) {
        // Both branches set all three options because the handle is reused: tracing turned on for
        // one perform would otherwise stay on for the next.
        if (m_debug == 1) {
            rc = curl_easy_setopt(m_easy, CURLOPT_VERBOSE, 1L);
            if (rc == CURLE_OK) {
                rc = curl_easy_setopt(m_easy, CURLOPT_DEBUGFUNCTION, debugCallback);
            }
            if (rc == CURLE_OK) {
                rc = curl_easy_setopt(m_easy, CURLOPT_DEBUGDATA, this);
            }
        } else {
            rc = curl_easy_setopt(m_easy, CURLOPT_VERBOSE, 0L);
            if (rc == CURLE_OK) {
                rc = curl_easy_setopt(m_easy, CURLOPT_DEBUGFUNCTION, nullptr);
            }
            if (rc == CURLE_OK) {
                rc = curl_easy_setopt(m_easy, CURLOPT_DEBUGDATA, nullptr);
            }
        }
    }
    if (rc == CURLE_OK) {
        rc = curl_easy_setopt(m_easy, CURLOPT_URL, m_url.c_str());
    }
    if (rc == CURLE_OK) {
        // Redirects are not followed, but a later change to that must not open other schemes.
        rc = curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, m_protocols.c_str());
    }
    if (rc == CURLE_OK) {
        rc = curl_easy_setopt(m_easy, CURLOPT_REDIR_PROTOCOLS_STR, m_protocols.c_str());
    }
    if (rc == CURLE_OK) {
        rc = curl_easy_setopt(m_easy, CURLOPT_MAXFILESIZE_LARGE,
                              static_cast<curl_off_t>(m_maxReplyBytes));
    }
    if (rc == CURLE_OK) {
        rc = curl_easy_setopt(m_easy, CURLOPT_READFUNCTION, nullptr);
    }
    if (rc == CURLE_OK) {
        rc = curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, writeCallback);
    }
    if (rc == CURLE_OK) {
        rc = curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this);
    }
    if (rc == CURLE_OK) {
        rc = curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYPEER, 1L);
    }
    if (rc == CURLE_OK) {
        // Without a CA path the peer and its host name are checked against the system's trust
        // store, libcurl's default.
        rc = m_caPath.empty() ? curl_easy_setopt(m_easy, CURLOPT_SSL_VERIFYHOST, 2L)
                              : curl_easy_setopt(m_easy, CURLOPT_CAINFO, m_caPath.c_str());
    }
    if (rc == CURLE_OK) {
        // NOSIGNAL keeps libcurl from using signals for its timeouts, as a threaded process needs.
        rc = curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L);
    }
    if (rc == CURLE_OK && m_connectTimeoutMs != 0) {
        rc = curl_easy_setopt(m_easy, CURLOPT_CONNECTTIMEOUT_MS,
                              static_cast<long>(m_connectTimeoutMs));
    }
    if (rc == CURLE_OK && m_timeoutSeconds != 0) {
        rc = curl_easy_setopt(m_easy, CURLOPT_TIMEOUT, static_cast<long>(m_timeoutSeconds));
    }
    if (rc == CURLE_OK && m_headers != nullptr) {
        rc = curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_headers);
    }
    if (rc != CURLE_OK) {
        setCurlError(rc);
        return false;
    }
    return true;
}

bool CCurlHttpBase::setMethodOptions() {
    return true;
}

bool CCurlHttpBase::beforePerform() {
    return true;
}

bool CCurlHttpBase::afterPerform() {
    return true;
}

bool CCurlHttpBase::freeHeaders() {
    if (m_headers != nullptr) {
        curl_slist_free_all(m_headers);
        m_headers = nullptr;
    }
    return true;
}

bool CCurlHttpBase::addHeader(const char* line) {
    curl_slist* extended = curl_slist_append(m_headers, line);
    if (extended == nullptr) {
        return false;
    }
    m_headers = extended;
    return true;
}

void CCurlHttpBase::resetResponse() {
    release(true);
    m_response.clear();
    m_replyTooLarge = false;
}

bool CCurlHttpBase::initCurl() {
    // An existing handle is kept, so its connections are reused across performs.
    if (m_easy == nullptr) {
        m_easy = curl_easy_init();
        if (m_easy == nullptr) {
            setLastError(L"%ls", L"Error:无法初始化curlCCurlHttpBase::initCurl");
            return false;
        }
    }
    return true;
}

bool CCurlHttpBase::initHeaders() {
    // A list that addHeader has already started is left as it is, so the defaults never mix with
    // the caller's lines.
    if (m_headers == nullptr) {
        addHeader(kAcceptLine);
        addHeader(kUserAgentLine);
    }
    return true;
}

int CCurlHttpBase::onDebug(CURL* /*handle*/, int type, const char* data, size_t size) {
    // libcurl's record is not NUL-terminated: exactly size bytes belong to it.
    const std::string record(data != nullptr ? data : "", data != nullptr ? size : 0);
    debugPrintLine(L"Type:%d,%ls", type, ansiToWide(record).c_str());
    return 0;
}

size_t CCurlHttpBase::onWrite(const char* data, size_t size, size_t count) {
    if (data == nullptr) {
        // Any return other than the byte count makes libcurl end the transfer with a write error.
        return static_cast<size_t>(-1);
    }
    const size_t bytes = size * count;
    // The announced length is checked by libcurl; this catches a reply that announced none.
    if (bytes > m_maxReplyBytes - std::min(m_response.size(), m_maxReplyBytes)) {
        m_replyTooLarge = true;
        // Returning 0 makes libcurl fail with a write error, which perform turns into the size
        // error through m_replyTooLarge.
        return 0;
    }
    m_response.append(data, bytes);
    return bytes;
}

}  // namespace qm
