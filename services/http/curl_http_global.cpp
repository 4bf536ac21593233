#include "services/http/curl_http_global.h"

#include <curl/curl.h>

#include <mutex>

namespace qm {
namespace {

// curl_global_init must not race with itself nor with the creation of a first handle, so the
// flag and the call share one lock.
std::mutex& initLock() {
    static std::mutex lock;
    return lock;
}

bool& initialised() {
    static bool flag = false;
    return flag;
}

}  // namespace

bool CCurlHttpGlobal::globalInit() {
    std::lock_guard<std::mutex> guard(initLock());
    if (!initialised()) {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            return false;
        }
        initialised() = true;
    }
    return true;
}

bool CCurlHttpGlobal::globalCleanup() {
    std::lock_guard<std::mutex> guard(initLock());
    curl_global_cleanup();
    initialised() = false;
    return true;
}

}  // namespace qm
