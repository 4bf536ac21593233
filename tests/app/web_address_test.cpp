/*
 * Table test of IsWebAddress covering lengths at and just past kMaxWebAddressLength, surrogates
 * and code points beyond Unicode, and the rules on scheme, host, spaces and leading characters.
 */
#include "services/update/web_address.h"

#include <gtest/gtest.h>

#include <string>

namespace qm {
namespace {

TEST(IsWebAddress, OnlyHttpAndHttpsAddressesWithAHost) {
    // The prefix is 23 characters (8 for the scheme, 14 for the host, 1 for the slash), so longest
    // is exactly kMaxWebAddressLength characters and one more 'a' goes past it.
    const std::wstring longest =
        L"https://quillmark.test/" + std::wstring(kMaxWebAddressLength - 23, L'a');
    const struct {
        std::wstring text;
        bool accepted;
    } cases[] = {
        {longest, true},
        {longest + L"a", false},
        // An undecodable byte of a name, any other surrogate, beyond Unicode.
        {L"https://quillmark.test/\xDC80", false},
        {L"https://quillmark.test/\xDCFF", false},
        {L"https://quillmark.test/\xD800", false},
        {std::wstring(L"https://quillmark.test/") + static_cast<wchar_t>(0x110000), false},
        {std::wstring(L"https://quillmark.test/") + static_cast<wchar_t>(-1), false},
        {L"https://quillmark.test/\U0010FFFD", true},
        {L"https://quillmark.test/", true},
        {L"http://127.0.0.1:8080/path?q=1#top", true},
        {L"HTTPS://Quillmark.TEST", true},
        {L"https://例子.测试/页面", true},
        {L"", false},
        {L"quillmark.test", false},
        {L"https://", false},
        {L"http:///etc/passwd", false},
        {L"file:///etc/passwd", false},
        {L"javascript:alert(1)", false},
        {L"ftp://quillmark.test/", false},
        {L"tencent://message/?uin=1", false},
        {L"/usr/bin/xterm", false},
        {L"https://quillmark.test/a b", false},
        {L"https://quillmark.test/\n--flag", false},
        {L" https://quillmark.test/", false},
        {L"httpx://quillmark.test/", false},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters go into the failure message, so the long cases do not flood
        // it.
        EXPECT_EQ(IsWebAddress(c.text), c.accepted) << testing::PrintToString(c.text.substr(0, 40));
    }
}

}  // namespace
}  // namespace qm
