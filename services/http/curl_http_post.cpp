#include "services/http/curl_http_post.h"

#include <curl/curl.h>

namespace qm {

bool CCurlHttpPost::setMethodOptions() {
    CURLcode rc = curl_easy_setopt(easyHandle(), CURLOPT_POST, 1L);
    if (rc == CURLE_OK) {
        // libcurl reads the body while the transfer runs and measures it with strlen.
        rc = curl_easy_setopt(easyHandle(), CURLOPT_POSTFIELDS, m_body.c_str());
    }
    if (rc != CURLE_OK) {
        setCurlError(rc);
        return false;
    }
    return true;
}

}  // namespace qm
