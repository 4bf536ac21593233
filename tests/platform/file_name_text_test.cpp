/*
 * Tests the conversion between raw file-name bytes and wide text. Valid UTF-8 decodes to its code
 * points, and each byte outside a valid sequence becomes its own unit 0xDC00 plus the byte, so
 * WideToFileName can restore the exact bytes. A table of cases checks decoding, encoding back and
 * appending after a folder path. An exhaustive sweep and a random sweep check that byte strings
 * round-trip, and further tests check which wide text is refused and how UTF-16 units are counted.
 */
#include "platform/file_name_text.h"

#include <gtest/gtest.h>

#include <random>

namespace qm {
namespace {

struct DecodeCase {
    const char* label;
    std::string bytes;
    std::wstring wide;
};

class FileNameDecode : public ::testing::TestWithParam<DecodeCase> {};

// Each case is checked three ways: decoding, encoding back, and appending to a path that already
// holds a folder prefix.
TEST_P(FileNameDecode, DecodesAndEncodesBackExactly) {
    const DecodeCase& c = GetParam();
    EXPECT_EQ(FileNameToWide(c.bytes), c.wide);
    std::string back;
    ASSERT_TRUE(WideToFileName(c.wide, back));
    EXPECT_EQ(back, c.bytes);
    // Appended after a folder, and with an ASCII head before the case's own characters.
    std::string path = "/some/folder/";
    // Prefixing "ab" checks that appending keeps the existing path and converts the whole wide
    // text, not only the case's own part.
    ASSERT_TRUE(AppendWideAsFileName(L"ab" + c.wide, path));
    EXPECT_EQ(path, "/some/folder/ab" + c.bytes);
}

// The invalid cases show the escape rule. An overlong form (C0 AF), a UTF-8-encoded surrogate (ED
// B2 80) and a value above 0x10FFFF (F4 90 80 80) are escaped byte by byte, so C0 AF becomes DCC0
// DCAF. In valid_after_invalid only the stray FF is escaped, and C3 A9 still decodes to U+00E9.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileNameDecode,
    ::testing::Values(DecodeCase{"ascii", "IMG_0001.JPG", L"IMG_0001.JPG"},
                      DecodeCase{"chinese", "\xE7\x85\xA7\xE7\x89\x87.png", L"\u7167\u7247.png"},
                      DecodeCase{"astral", "\xF0\x9F\x98\x80", L"\U0001F600"},
                      DecodeCase{"lone_ff",
                                 "a\xFF"
                                 "b",
                                 L"a\xDCFF"
                                 L"b"},
                      DecodeCase{"lone_continuation", "\x80", L"\xDC80"},
                      DecodeCase{"truncated_sequence", "\xE4\xB8", L"\xDCE4\xDCB8"},
                      DecodeCase{"overlong_slash", "\xC0\xAF", L"\xDCC0\xDCAF"},
                      DecodeCase{"encoded_surrogate", "\xED\xB2\x80", L"\xDCED\xDCB2\xDC80"},
                      DecodeCase{"beyond_unicode", "\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80"},
                      DecodeCase{"valid_after_invalid", "\xFF\xC3\xA9", L"\xDCFF\u00E9"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FileNameText, EveryByteStringRoundTrips) {
    // All strings of up to two bytes, then random longer ones biased towards high bytes.
    for (int a = 0; a < 256; ++a) {
        for (int b = 1; b < 256; ++b) {
            // The first byte runs over 0..255 but a zero is replaced by 'x', and the second byte
            // starts at 1, so no string holds a NUL, which WideToFileName refuses.
            const std::string bytes{static_cast<char>(a == 0 ? 'x' : a), static_cast<char>(b)};
            std::string back;
            ASSERT_TRUE(WideToFileName(FileNameToWide(bytes), back));
            ASSERT_EQ(back, bytes) << a << "," << b;
        }
    }
    // A fixed seed gives the same random strings on every run.
    std::mt19937 random(7);
    std::uniform_int_distribution<int> byte(1, 255);
    for (int n = 0; n < 20000; ++n) {
        // Lengths cycle from 1 to 9 as n goes through 0..8. About one byte in three is 'a', which
        // mixes ASCII among high bytes so that escapes sit next to valid sequences.
        std::string bytes(static_cast<size_t>(1 + n % 9), 'x');
        for (char& c : bytes)
            c = static_cast<char>(random() % 3 == 0 ? 'a' : byte(random));
        std::string back;
        ASSERT_TRUE(WideToFileName(FileNameToWide(bytes), back));
        ASSERT_EQ(back, bytes);
    }
}

// Refused input: an embedded NUL, a lone high surrogate, low surrogates outside DC80..DCFF (DC7F,
// DD00) that cannot stand for an escaped byte, and a value above the Unicode range.
TEST(FileNameText, RefusesWhatNoFileNameHolds) {
    std::string out;
    EXPECT_FALSE(WideToFileName(std::wstring(L"a\0b", 3), out));
    EXPECT_FALSE(WideToFileName(L"\xD800", out));  // a surrogate that is no escaped byte
    EXPECT_FALSE(WideToFileName(L"\xDC7F", out));
    EXPECT_FALSE(WideToFileName(L"\xDD00", out));
    EXPECT_FALSE(WideToFileName(std::wstring(1, static_cast<wchar_t>(0x110000)), out));
}

// A code point above 0xFFFF such as U+1F600 counts as 2, so "\U0001F600x" gives 3, while an
// escaped byte counts as 1.
TEST(FileNameText, CountsUtf16Units) {
    EXPECT_EQ(Utf16Length(L""), 0);
    EXPECT_EQ(Utf16Length(L"abc"), 3);
    EXPECT_EQ(Utf16Length(L"\u7167\u7247"), 2);
    EXPECT_EQ(Utf16Length(L"\U0001F600x"), 3);
    EXPECT_EQ(Utf16Length(L"\xDCFF"), 1);
}

}  // namespace
}  // namespace qm
