/*
 * Performs one GET on a fresh easy handle, which is cleaned up before the function returns once it
 * has been made. The reply streams through appendToString into the caller's string via a
 * ReplySink. The sink remembers where the caller's text ended, so both the size check and the
 * removal of a refused reply touch only the new bytes. When tracing is enabled, records go to
 * standard output through traceToStandardOutput.
 */
#include "services/http/curl_http_simple.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>

#include "services/http/curl_http_global.h"

namespace qm {
namespace {

// The reply as it arrives, after what the caller's text held already.
struct ReplySink {
    std::string* text;
    // This is the caller's length at the start, so the reply so far is text->size() - start.
    size_t start;
    bool tooLarge = false;
};

size_t appendToString(char* data, size_t size, size_t count, void* target) {
    if (data == nullptr || target == nullptr) {
        return static_cast<size_t>(-1);
    }
    auto* sink = static_cast<ReplySink*>(target);
    const size_t bytes = size * count;
    // The announced length is checked by libcurl; this catches a reply that announced none.
    if (bytes > CCurlHttpSimple::kMaxReplyBytes - (sink->text->size() - sink->start)) {
        sink->tooLarge = true;
        return 0;
    }
    sink->text->append(data, bytes);
    return bytes;
}

// Prints exactly the record's bytes: libcurl's records are not NUL-terminated.
int traceToStandardOutput(CURL* /*handle*/, curl_infotype type, char* data, size_t size,
                          void* /*unused*/) {
    const char* prefix = nullptr;
    switch (type) {
        case CURLINFO_HEADER_IN:
            prefix = "[HEADER_IN]";
            break;
        case CURLINFO_HEADER_OUT:
            prefix = "[HEADER_OUT]";
            break;
        case CURLINFO_DATA_IN:
            prefix = "[DATA_IN]";
            break;
        case CURLINFO_DATA_OUT:
            prefix = "[DATA_OUT]";
            break;
        // Text, SSL data and the other record kinds print nothing.
        default:
            return 0;
    }
    std::fputs(prefix, stdout);
    std::fwrite(data, 1, size, stdout);
    std::fputc('\n', stdout);
    return 0;
}

}  // namespace

int CCurlHttpSimple::httpsGet(const std::string& url, std::string& response) {
    CCurlHttpGlobal::globalInit();
    CURL* easy = curl_easy_init();
    if (easy == nullptr) {
        return CURLE_FAILED_INIT;
    }
    if (traceEnabled != 0) {
        curl_easy_setopt(easy, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(easy, CURLOPT_DEBUGFUNCTION, traceToStandardOutput);
    }
    ReplySink sink{&response, response.size()};
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    // HTTPS only: an address of another scheme (http, file, ...) fails before anything is read.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxReplyBytes));
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendToString);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caPath.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, caPath.c_str());
    }
    // Example: timeLimitMs 2000 gives 2000 ms both to connect and for the whole transfer; 0 gives
    // 10000 ms in all and 8000 ms to connect.
    const long limit = timeLimitMs > 0 ? timeLimitMs : kDefaultTimeLimitMs;
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, std::min(kConnectTimeLimitMs, limit));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limit);
    CURLcode result = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    // A refused chunk surfaces as a write error. It is reported as the size error, so both ways of
    // being too large return the same code.
    if (result != CURLE_OK && (sink.tooLarge || result == CURLE_FILESIZE_EXCEEDED)) {
        result = CURLE_FILESIZE_EXCEEDED;
    }
    if (result == CURLE_FILESIZE_EXCEEDED) {
        // Nothing of a refused reply is kept.
        response.resize(sink.start);
    }
    return static_cast<int>(result);
}

}  // namespace qm
