#include "services/update/startup_request.h"

#include <openssl/evp.h>

#include <cstdlib>
#include <ctime>
#include <memory>

#include "services/http/curl_http_simple.h"
#include "services/settings/app_info.h"
#include "services/settings/build_settings.h"
#include "services/update/startup_reply.h"
#include "services/update/vendor_services.h"

namespace qm {
namespace {

constexpr int kNonceLength = 32;
constexpr char kRequestPath[] = "Index/UserLogin/DoLoadInfo";

struct DigestContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Lower-case hexadecimal first, then the whole text upper-cased, as the service expects; the
// two steps give the same digits as writing upper case directly.
std::string upperHex(const unsigned char* bytes, unsigned int count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(count * 2);
    for (unsigned int i = 0; i < count; ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0x0F];
    }
    return text;
}

}  // namespace

std::string MakeNonce() {
    // The nonce only has to differ between requests; it is no secret, so the standard
    // library's generator, seeded with the time, serves.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    std::string nonce;
    nonce.reserve(kNonceLength);
    for (int i = 0; i < kNonceLength; ++i) {
        switch (std::rand() % 3) {
            case 0:
                nonce += static_cast<char>('A' + std::rand() % 26);
                break;
            case 1:
                nonce += static_cast<char>('a' + std::rand() % 26);
                break;
            default:
                nonce += static_cast<char>('0' + std::rand() % 10);
                break;
        }
    }
    return nonce;
}

std::string StartupSignature(const std::string& install, const std::string& nonce,
                             const std::string& versionInformation, const std::string& key) {
    // The keys stand in alphabetical order here, unlike in the query.
    const std::string signingText = "install=" + install + "&nonce_str=" + nonce +
                                    "&version_information=" + versionInformation + "&key=" + key;
    std::unique_ptr<EVP_MD_CTX, DigestContextFree> context(EVP_MD_CTX_new());
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_md5(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), signingText.data(), signingText.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1) {
        return {};
    }
    return upperHex(digest, length);
}

std::string StartupRequestAddress(const std::string& baseAddress, const std::string& install,
                                  const std::string& versionInformation, const std::string& nonce,
                                  const std::string& sign) {
    return baseAddress + kRequestPath + "?install=" + install +
           "&version_information=" + versionInformation + "&nonce_str=" + nonce + "&sign=" + sign;
}

void RequestStartupInfo() {
    AppInfoRecord& info = AppInfo();
    const std::string base = ServiceBaseAddress();
    if (base.empty() || !VendorServicesEnabled()) {
        // No service is configured for this build: the same outcome as no network, at once.
        return;
    }
    const std::string nonce = MakeNonce();
    const std::string sign =
        StartupSignature(info.install, nonce, info.versionInformation, StartupSigningKey());
    CCurlHttpSimple::caPath = ServiceCaFile();
    std::string reply;
    // The result code is not needed: a failed or partial transfer leaves a body that does not
    // parse, and a refused one a reply whose "errno" is not 1000.
    CCurlHttpSimple::httpsGet(
        StartupRequestAddress(base, info.install, info.versionInformation, nonce, sign), reply);
    ApplyStartupReply(reply, info);
}

}  // namespace qm
