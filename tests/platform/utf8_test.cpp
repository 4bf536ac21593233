/*
 * Tests AppendUtf8 at each boundary where the encoded length grows: 0x7F is the last one-byte
 * value, 0x7FF the last two-byte, 0xFFFF the last three-byte and 0x10FFFF the last four-byte.
 */
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qm {
namespace {

TEST(Utf8, EncodesEachLengthUpToItsLastCodePoint) {
    const struct {
        char32_t code;
        const char* bytes;
    } cases[] = {
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x7167, "\xE7\x85\xA7"},
        {0xFFFD, "\xEF\xBF\xBD"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& c : cases) {
        // Starting from "x" checks that the bytes are appended rather than written over the
        // string.
        std::string out = "x";
        AppendUtf8(c.code, out);
        EXPECT_EQ(out, std::string("x") + c.bytes) << std::hex << static_cast<uint32_t>(c.code);
    }
}

}  // namespace
}  // namespace qm
