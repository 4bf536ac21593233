/*
 * Performs the blocking HTTPS GET with a fresh libcurl easy handle on each call. The class's
 * static traceEnabled and caPath choose the options, a write callback appends the body to the
 * caller's string, and the handle is cleaned up before libcurl's result code is returned.
 */
#include "app/http/curl_http_simple.h"

#include <curl/curl.h>

#include <cstdio>

#include "app/http/curl_http_global.h"

namespace qm {
namespace {

size_t appendToString(char* data, size_t size, size_t count, void* target) {
    if (data == nullptr || target == nullptr) {
        // A count other than size * count makes libcurl end the transfer with a write error.
        return static_cast<size_t>(-1);
    }
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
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
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendToString);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &response);
    // Keeps libcurl from using signals for its timeouts, which matters when the call runs off the
    // main thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 also requires the certificate's name to match the host in url.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caPath.empty()) {
        curl_easy_setopt(easy, CURLOPT_CAINFO, caPath.c_str());
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 8L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 10L);
    const CURLcode result = curl_easy_perform(easy);
    // Cleanup runs on success and failure alike, so no handle outlives the call.
    curl_easy_cleanup(easy);
    return static_cast<int>(result);
}

}  // namespace qm
