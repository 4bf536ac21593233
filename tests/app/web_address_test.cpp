#include "app/update/web_address.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(IsWebAddress, OnlyHttpAndHttpsAddressesWithAHost) {
    const struct {
        const wchar_t* text;
        bool accepted;
    } cases[] = {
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
        EXPECT_EQ(IsWebAddress(c.text), c.accepted) << testing::PrintToString(std::wstring(c.text));
    }
}

}  // namespace
}  // namespace qm
