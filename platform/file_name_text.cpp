/*
 * Converts file-name bytes to wide text and back so that every byte string round-trips.
 * validSequenceLength accepts only shortest-form UTF-8 up to U+10FFFF without surrogates, and the
 * decoders turn every other byte into U+DC00 + byte, which the encoder turns back into that byte.
 * DecodeFileNameChar applies the rule one character at a time and AppendFileNameAsWide to a whole
 * string. AppendWideAsFileName refuses any wide value the decoders could not have produced.
 */
#include "platform/file_name_text.h"

#include <cstdint>

#include "platform/utf8.h"

namespace qm {

namespace {

static_assert(sizeof(wchar_t) == 4, "wide text is expected to hold one code point per unit");

// Length of the valid UTF-8 sequence starting at s[i], or 0 when the byte there does not start
// one. Overlong forms, encoded surrogates and values beyond U+10FFFF are invalid, so that a
// decoded name always encodes back to the same bytes.
int validSequenceLength(std::string_view s, size_t i, char32_t& codePoint) {
    const auto byte = [&](size_t k) { return static_cast<uint8_t>(s[k]); };
    const uint8_t b0 = byte(i);
    const size_t left = s.size() - i;
    const auto isContinuation = [](uint8_t b) { return (b & 0xC0) == 0x80; };
    // Lead bytes 0xC0 and 0xC1 are left out because they can only start overlong two-byte forms;
    // 0x80 to 0xBF and 0xF5 to 0xFF fall through to 0.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        if (left < 2 || !isContinuation(byte(i + 1)))
            return 0;
        codePoint = (char32_t(b0 & 0x1F) << 6) | (byte(i + 1) & 0x3F);
        return 2;
    }
    if (b0 >= 0xE0 && b0 <= 0xEF) {
        if (left < 3)
            return 0;
        const uint8_t b1 = byte(i + 1);
        const uint8_t low = b0 == 0xE0 ? 0xA0 : 0x80;   // no overlong forms
        const uint8_t high = b0 == 0xED ? 0x9F : 0xBF;  // no surrogates
        if (b1 < low || b1 > high || !isContinuation(byte(i + 2)))
            return 0;
        // Example: E4 B8 AD gives (0x4 << 12) | (0x38 << 6) | 0x2D = U+4E2D, length 3.
        codePoint = (char32_t(b0 & 0x0F) << 12) | (char32_t(b1 & 0x3F) << 6) | (byte(i + 2) & 0x3F);
        return 3;
    }
    if (b0 >= 0xF0 && b0 <= 0xF4) {
        if (left < 4)
            return 0;
        const uint8_t b1 = byte(i + 1);
        const uint8_t low = b0 == 0xF0 ? 0x90 : 0x80;   // no overlong forms
        const uint8_t high = b0 == 0xF4 ? 0x8F : 0xBF;  // nothing beyond U+10FFFF
        if (b1 < low || b1 > high || !isContinuation(byte(i + 2)) || !isContinuation(byte(i + 3)))
            return 0;
        codePoint = (char32_t(b0 & 0x07) << 18) | (char32_t(b1 & 0x3F) << 12) |
                    (char32_t(byte(i + 2) & 0x3F) << 6) | (byte(i + 3) & 0x3F);
        return 4;
    }
    return 0;
}

}  // namespace

wchar_t DecodeFileNameChar(std::string_view bytes, size_t at, size_t& length) {
    const auto b = static_cast<uint8_t>(bytes[at]);
    length = 1;
    if (b < 0x80)
        return static_cast<wchar_t>(b);
    char32_t codePoint = 0;
    const int valid = validSequenceLength(bytes, at, codePoint);
    // A lone 0xC0 byte gives U+DCC0 with length 1, so the next call starts at the following byte.
    if (valid == 0)
        return static_cast<wchar_t>(0xDC00 + b);
    length = static_cast<size_t>(valid);
    return static_cast<wchar_t>(codePoint);
}

void AppendFileNameAsWide(std::string_view bytes, std::wstring& out) {
    const size_t start = out.size();
    // Every byte yields at most one code point, so one resize covers the worst case.
    out.resize(start + bytes.size());
    wchar_t* dst = out.data() + start;
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<uint8_t>(bytes[i]);
        if (b < 0x80) {
            *dst++ = static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        char32_t codePoint = 0;
        const int length = validSequenceLength(bytes, i, codePoint);
        if (length == 0) {
            *dst++ = static_cast<wchar_t>(0xDC00 + b);
            ++i;
        } else {
            *dst++ = static_cast<wchar_t>(codePoint);
            i += static_cast<size_t>(length);
        }
    }
    // Shrinks back to the characters actually written: for E4 B8 AD, three reserved slots end as
    // one.
    out.resize(static_cast<size_t>(dst - out.data()));
}

std::wstring FileNameToWide(std::string_view bytes) {
    std::wstring out;
    AppendFileNameAsWide(bytes, out);
    return out;
}

bool WideToFileName(std::wstring_view text, std::string& out) {
    out.clear();
    return AppendWideAsFileName(text, out);
}

bool AppendWideAsFileName(std::wstring_view text, std::string& out) {
    // Names are mostly ASCII: those characters are copied without a check of room per byte.
    const size_t start = out.size();
    size_t ascii = 0;
    // Counts the leading run of code points 1 to 0x7F. For 0 the subtraction wraps to 0xFFFFFFFF,
    // so NUL ends the run and is refused in the loop below.
    while (ascii < text.size() && static_cast<uint32_t>(text[ascii]) - 1 < 0x7F)
        ++ascii;
    out.resize(start + ascii);
    for (size_t i = 0; i < ascii; ++i)
        out[start + i] = static_cast<char>(text[i]);
    out.reserve(start + text.size());
    // Resumes right after the ASCII run; later ASCII characters go through AppendUtf8 one at a
    // time.
    for (const wchar_t wc : text.substr(ascii)) {
        const auto c = static_cast<uint32_t>(wc);
        if (c == 0)
            return false;
        if (c >= 0xD800 && c <= 0xDFFF) {
            // Only U+DC80 to U+DCFF stand for bytes: U+DCFF becomes the byte 0xFF, while U+D800 or
            // U+DC41 are refused.
            if (c < static_cast<uint32_t>(kEscapedByteFirst) ||
                c > static_cast<uint32_t>(kEscapedByteLast))
                return false;
            out.push_back(static_cast<char>(c - 0xDC00));
        } else if (c <= 0x10FFFF) {
            AppendUtf8(c, out);
        } else {
            // A negative wchar_t also lands here, since the cast to uint32_t makes it larger than
            // 0x10FFFF.
            return false;
        }
    }
    return true;
}

int Utf16Length(std::wstring_view text) {
    int units = 0;
    // For L"a" followed by U+1F600 the count is 1 + 2 = 3; an escape such as U+DC80 counts 1.
    for (const wchar_t c : text)
        units += static_cast<uint32_t>(c) > 0xFFFF ? 2 : 1;
    return units;
}

}  // namespace qm
