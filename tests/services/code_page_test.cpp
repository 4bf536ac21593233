/*
 * Tests the UTF-8 and locale conversions. Each byte string decodes and encodes back exactly, with
 * invalid bytes carried as DC80..DCFF units. A lone high surrogate or a value above 0x10FFFF
 * encodes to U+FFFD, the bytes EF BF BD.
 */
#include "platform/code_page.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(CodePageTest, Utf8RoundTripsEveryByteString) {
    struct Case {
        const char* name;
        std::string bytes;
        std::wstring wide;
    };
    // In the invalid cases each byte is escaped alone, so the truncated E6 89 becomes DCE6 DC89
    // rather than one unit.
    const Case cases[] = {
        {"ascii", "abc", L"abc"},
        {"chinese", "批量", L"批量"},
        {"beyond the basic plane", "\xF0\x9F\x98\x80", std::wstring(1, wchar_t(0x1F600))},
        {"stray byte", "a\xE4z", std::wstring{L'a', wchar_t(0xDCE4), L'z'}},
        {"truncated sequence", "\xE6\x89", std::wstring{wchar_t(0xDCE6), wchar_t(0xDC89)}},
        {"overlong slash", "\xC0\xAF", std::wstring{wchar_t(0xDCC0), wchar_t(0xDCAF)}},
        {"encoded surrogate", "\xED\xA0\x80",
         std::wstring{wchar_t(0xDCED), wchar_t(0xDCA0), wchar_t(0xDC80)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.bytes), c.wide) << c.name;
        EXPECT_EQ(EncodeUtf8(c.wide), c.bytes) << c.name;
    }
}

TEST(CodePageTest, UnencodableWideTextBecomesReplacement) {
    EXPECT_EQ(EncodeUtf8(std::wstring(1, wchar_t(0xD800))), "\xEF\xBF\xBD");
    EXPECT_EQ(EncodeUtf8(std::wstring(1, wchar_t(0x110000))), "\xEF\xBF\xBD");
}

TEST(CodePageTest, TheLocaleSetIsUtf8HereAndMatchesTheUtf8Conversions) {
    // The tests run under C.UTF-8 or the plain C locale; both read as UTF-8.
    ASSERT_TRUE(LocaleIsUtf8()) << LocaleCharset();
    // The trailing byte FF shows that the locale decoder escapes invalid bytes the same way
    // DecodeUtf8 does.
    EXPECT_EQ(DecodeLocale("批量\xff"), DecodeUtf8("批量\xff"));
    EXPECT_EQ(EncodeLocale(L"批量"), "批量");
}

}  // namespace
}  // namespace qm
