#include "services/update/startup_reply.h"

#include <json/json.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <memory>

#include "services/http/text_convert.h"
#include "services/update/web_address.h"

namespace qm {
namespace {

constexpr char kSuccess[] = "1000";

// The text form of a member: texts as they are, numbers and flags in their decimal or word
// form. Arrays, objects and missing members read as empty texts.
std::string textOf(const Json::Value& value) {
    switch (value.type()) {
        case Json::stringValue:
        case Json::intValue:
        case Json::uintValue:
        case Json::realValue:
        case Json::booleanValue:
            return value.asString();
        default:
            return {};
    }
}

std::string memberText(const Json::Value& object, const char* name) {
    return object.isObject() ? textOf(object.get(name, Json::Value())) : std::string();
}

void toLowerAscii(std::wstring& text) {
    for (wchar_t& c : text) {
        if (c >= L'A' && c <= L'Z') {
            c = static_cast<wchar_t>(c - L'A' + L'a');
        }
    }
}

// One "name:value" entry: the name runs from the first character that is not ":" to the next
// ":", and the value is everything after that, further ":" included.
void applyEntry(const std::wstring& entry, ContactEntries& contacts) {
    const size_t nameStart = std::min(entry.find_first_not_of(L':'), entry.size());
    const size_t colon = entry.find(L':', nameStart);
    std::wstring name = entry.substr(
        nameStart, colon == std::wstring::npos ? std::wstring::npos : colon - nameStart);
    std::wstring value = colon == std::wstring::npos ? std::wstring() : entry.substr(colon + 1);
    toLowerAscii(name);
    toLowerAscii(value);
    if (name == L"qq") {
        contacts.hasQq = true;
        contacts.qq = std::move(value);
    } else if (name == L"web") {
        contacts.hasWeb = true;
        contacts.web = std::move(value);
    }
}

}  // namespace

bool IsNewerVersion(const std::string& offered, const std::string& current) {
    return std::strcmp(offered.c_str(), current.c_str()) > 0;
}

std::wstring UpdateMemoText(const std::string& utf8Memo) {
    // Cut before converting, so that a huge memo costs nothing; the cut falls before the
    // character that does not fit whole.
    size_t length = utf8Memo.size();
    if (length > kMaxUpdateMemoBytes) {
        length = kMaxUpdateMemoBytes;
        while (length > 0 && (static_cast<unsigned char>(utf8Memo[length]) & 0xC0) == 0x80) {
            --length;
        }
    }
    const std::wstring memo = utf8ToWide(utf8Memo.substr(0, length));
    std::wstring text;
    text.reserve(memo.size());
    for (wchar_t c : memo) {
        if (c == L',') {
            text += L"  \n";
        } else {
            text += c;
        }
    }
    return text;
}

ContactEntries ParseLoadUrl(const std::string& utf8LoadUrl) {
    ContactEntries contacts;
    if (utf8LoadUrl.size() > kMaxLoadUrlBytes) {
        return contacts;
    }
    const std::wstring text = utf8ToWide(utf8LoadUrl);
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(L';', at);
        if (start == std::wstring::npos) {
            // Nothing but separators remains: an entry without a name.
            break;
        }
        const size_t end = text.find(L';', start);
        applyEntry(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start),
                   contacts);
        if (end == std::wstring::npos) {
            break;
        }
        at = end + 1;
    }
    return contacts;
}

bool ApplyStartupReply(const std::string& body, AppInfoRecord& info) {
    // A reply may carry a NUL; like a C string it ends there.
    const char* begin = body.c_str();
    const char* end = begin + std::strlen(begin);
    Json::Value root;
    try {
        Json::CharReaderBuilder builder;
        const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
        std::string errors;
        if (!reader->parse(begin, end, &root, &errors)) {
            return false;
        }
    } catch (const std::exception&) {
        // jsoncpp throws when a reply nests deeper than its limit: not a usable reply.
        return false;
    }
    if (memberText(root, "errno") != kSuccess) {
        return false;
    }
    const Json::Value res = root.isObject() ? root.get("res", Json::Value()) : Json::Value();
    if (IsNewerVersion(memberText(res, "OlVersion"), info.versionCode)) {
        info.updateAvailable = true;
    }
    const std::string memo = memberText(res, "UpdateMemo");
    if (!memo.empty()) {
        info.updateMemo = UpdateMemoText(memo);
    }
    const ContactEntries contacts = ParseLoadUrl(memberText(res, "LoadUrl"));
    if (contacts.hasQq) {
        info.qq = contacts.qq;
    }
    // The address is later opened in the user's browser: only a web address may replace the
    // product's home page.
    if (contacts.hasWeb && IsWebAddress(contacts.web)) {
        info.web = contacts.web;
    }
    return true;
}

}  // namespace qm
