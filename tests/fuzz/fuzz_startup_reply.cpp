// The start-up reply: a reply that is refused changes nothing, and whatever an accepted one
// leaves as the web address is an http or https address of real characters without controls.
#include <cstddef>
#include <cstdint>
#include <string>

#include "services/settings/app_info.h"
#include "services/update/startup_reply.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

bool startsWith(const std::wstring& text, const wchar_t* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// Checked here on its own terms rather than through IsWebAddress.
bool isOpenableWebAddress(const std::wstring& web) {
    if (!startsWith(web, L"http://") && !startsWith(web, L"https://")) {
        return false;
    }
    for (wchar_t c : web) {
        const auto point = static_cast<uint32_t>(c);
        if (point <= 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F) ||
            (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
            return false;
        }
    }
    return true;
}

bool same(const qm::AppInfoRecord& a, const qm::AppInfoRecord& b) {
    return a.updateAvailable == b.updateAvailable && a.qq == b.qq && a.web == b.web &&
           a.updateMemo == b.updateMemo && a.versionCode == b.versionCode;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body(reinterpret_cast<const char*>(data), size);
    qm::AppInfoRecord info;
    info.versionCode = "443";
    info.web = L"https://quillmark.example/";
    info.qq = L"old";
    info.updateMemo = L"old memo";
    const qm::AppInfoRecord before = info;
    const bool accepted = qm::ApplyStartupReply(body, info);
    if (!accepted) {
        QM_FUZZ_CHECK(same(info, before));
        return 0;
    }
    QM_FUZZ_CHECK(info.web == before.web || isOpenableWebAddress(info.web));
    QM_FUZZ_CHECK(info.updateMemo.size() <= qm::kMaxUpdateMemoBytes * 3);
    return 0;
}
