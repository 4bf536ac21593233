/*
 * Converts between bytes and wide strings, either as UTF-8 or in the locale's character set. The
 * charset is read once and cached, and a UTF-8 locale skips iconv. A byte that cannot be decoded
 * is kept as a wide character made from kEscapeBase plus the byte. Encoding turns such characters
 * back into the same byte, so undecodable bytes can pass through a decode and an encode unchanged.
 */
#include "platform/code_page.h"

#include <errno.h>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdint>
#include <cstring>

#include "platform/utf8.h"

namespace qm {
namespace {

// Escaped bytes are kEscapeBase plus the byte; bytes 0x80 to 0xFF land on 0xDC80 to 0xDCFF, the
// range isEscapedByte tests.
constexpr wchar_t kEscapeBase = 0xDC00;
constexpr char32_t kReplacement = 0xFFFD;

bool isEscapedByte(wchar_t c) {
    return c >= 0xDC80 && c <= 0xDCFF;
}

std::string readLocaleCharset() {
    locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr)) {
        return "UTF-8";
    }
    std::string name = nl_langinfo_l(CODESET, locale);
    freelocale(locale);
    // An empty name or a plain ASCII charset is treated as UTF-8, and the spelling "UTF8" is
    // normalised, so LocaleIsUtf8 needs only one comparison.
    if (name.empty() || strcasecmp(name.c_str(), "ANSI_X3.4-1968") == 0 ||
        strcasecmp(name.c_str(), "ASCII") == 0 || strcasecmp(name.c_str(), "US-ASCII") == 0 ||
        strcasecmp(name.c_str(), "UTF8") == 0) {
        return "UTF-8";
    }
    return name;
}

// Length of the valid UTF-8 sequence at the front of bytes, or 0 when it is not valid.
size_t validSequence(std::string_view bytes, char32_t& out) {
    // The caller must pass at least one byte.
    const auto b0 = static_cast<unsigned char>(bytes[0]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    size_t length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // The lead-byte ranges exclude C0, C1 and F5 to FF, which can never start a valid sequence.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
        code = b0 & 0x1F;
        minimum = 0x80;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        code = b0 & 0x0F;
        minimum = 0x800;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        code = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if ((b & 0xC0) != 0x80) {
            return 0;
        }
        code = (code << 6) | (b & 0x3F);
    }
    // Overlong forms, values past U+10FFFF and surrogates are rejected. Example: E0 80 80 decodes
    // to 0, below the 0x800 minimum for three bytes, so it is invalid.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        return 0;
    }
    out = code;
    return length;
}

// An iconv descriptor that closes itself.
class IconvHandle {
public:
    IconvHandle(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvHandle() {
        if (isOpen()) {
            iconv_close(m_cd);
        }
    }
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    bool isOpen() const { return m_cd != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return m_cd; }

private:
    iconv_t m_cd;
};

}  // namespace

const std::string& LocaleCharset() {
    // A function-local static, so the locale is read once, on the first call.
    static const std::string charset = readLocaleCharset();
    return charset;
}

bool LocaleIsUtf8() {
    return strcasecmp(LocaleCharset().c_str(), "UTF-8") == 0;
}

std::wstring DecodeUtf8(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t code = 0;
        const size_t length = validSequence(bytes, code);
        if (length == 0) {
            // Only the first byte of a bad sequence is escaped; decoding resumes at the next byte,
            // which may start a valid sequence.
            out += static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(bytes[0]));
            bytes.remove_prefix(1);
        } else {
            out += static_cast<wchar_t>(code);
            bytes.remove_prefix(length);
        }
    }
    return out;
}

std::string EncodeUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        if (isEscapedByte(c)) {
            out += static_cast<char>(c - kEscapeBase);
            continue;
        }
        auto code = static_cast<char32_t>(c);
        // A lone surrogate or an out-of-range value cannot be written as UTF-8 and becomes U+FFFD.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            code = kReplacement;
        }
        AppendUtf8(code, out);
    }
    return out;
}

std::wstring DecodeLocale(std::string_view bytes) {
    if (LocaleIsUtf8()) {
        return DecodeUtf8(bytes);
    }
    // If iconv cannot open the conversion, the result is empty rather than partly converted.
    IconvHandle cd("WCHAR_T", LocaleCharset().c_str());
    if (!cd.isOpen()) {
        return {};
    }
    std::wstring out;
    // A copy is made because iconv takes a non-const input pointer.
    std::string input(bytes);
    char* in = input.data();
    size_t inLeft = input.size();
    wchar_t chunk[256];
    while (inLeft > 0) {
        char* outPtr = reinterpret_cast<char*>(chunk);
        size_t outLeft = sizeof(chunk);
        const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        // Whatever iconv wrote before stopping is kept, whether it stopped on a full chunk or on a
        // bad sequence.
        out.append(chunk, (sizeof(chunk) - outLeft) / sizeof(wchar_t));
        // E2BIG only means the chunk is full: the loop runs again with a fresh chunk.
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            // An invalid or truncated sequence: keep its first byte and go on after it.
            out += static_cast<wchar_t>(kEscapeBase + static_cast<unsigned char>(*in));
            ++in;
            --inLeft;
            // Calling iconv with null buffers resets its shift state before conversion resumes.
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

std::string EncodeLocale(std::wstring_view text) {
    if (LocaleIsUtf8()) {
        return EncodeUtf8(text);
    }
    IconvHandle cd(LocaleCharset().c_str(), "WCHAR_T");
    if (!cd.isOpen()) {
        return {};
    }
    std::string out;
    std::wstring input(text);
    char* in = reinterpret_cast<char*>(input.data());
    size_t inLeft = input.size() * sizeof(wchar_t);
    char chunk[1024];
    while (inLeft > 0) {
        char* outPtr = chunk;
        size_t outLeft = sizeof(chunk);
        const size_t rc = iconv(cd.get(), &in, &inLeft, &outPtr, &outLeft);
        out.append(chunk, sizeof(chunk) - outLeft);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            wchar_t c = 0;
            std::memcpy(&c, in, sizeof(c));
            // A character the locale cannot represent becomes '?', unless it is an escaped byte,
            // which is written back as that byte.
            out += isEscapedByte(c) ? static_cast<char>(c - kEscapeBase) : '?';
            in += sizeof(wchar_t);
            inLeft -= sizeof(wchar_t);
            iconv(cd.get(), nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

}  // namespace qm
