#include "services/update/web_address.h"

#include <cstdint>
#include <cwctype>
#include <string_view>

namespace qm {
namespace {

bool startsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
    if (text.size() < prefix.size()) {
        return false;
    }
    for (size_t i = 0; i < prefix.size(); ++i) {
        wchar_t c = text[i];
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
        if (c != prefix[i]) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool IsWebAddress(const std::wstring& text) {
    std::wstring_view rest = text;
    if (startsWithNoCase(rest, L"http://")) {
        rest.remove_prefix(7);
    } else if (startsWithNoCase(rest, L"https://")) {
        rest.remove_prefix(8);
    } else {
        return false;
    }
    // A host must follow the scheme: "http:///x" or "https://" alone name none.
    if (rest.empty() || rest.front() == L'/' || rest.front() == L'?' || rest.front() == L'#') {
        return false;
    }
    if (text.size() > kMaxWebAddressLength) {
        return false;
    }
    for (wchar_t c : text) {
        // Compared as code points: wchar_t is signed here, and a negative value is no
        // character either.
        const auto point = static_cast<uint32_t>(c);
        if (point <= 0x20 || point == 0x7F || (point >= 0x80 && point <= 0x9F)) {
            return false;
        }
        // A surrogate (U+DC80 to U+DCFF stands for an undecodable byte) or a value beyond
        // Unicode names no character a browser could be given.
        if ((point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) {
            return false;
        }
        if (std::iswspace(static_cast<wint_t>(c))) {
            return false;
        }
    }
    return true;
}

}  // namespace qm
