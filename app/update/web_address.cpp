/*
 * Decides whether text may open in a web browser. The scheme is matched case-insensitively, a host
 * must start right after it, and then every character of the whole text is checked for spaces and
 * control characters.
 */
#include "app/update/web_address.h"

#include <cwctype>
#include <string_view>

namespace qm {
namespace {

// Only ASCII capitals are folded, so prefix must be given in lower case.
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
    // Walks the whole text, scheme included, not only what follows it.
    for (wchar_t c : text) {
        if (c <= L' ' || c == 0x7F || (c >= 0x80 && c <= 0x9F) || std::iswspace(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace qm
