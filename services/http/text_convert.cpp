/*
 * Converts text between wide strings, UTF-8 and the locale's character set by passing each input,
 * read up to its first NUL, to the code-page helpers. A null pointer counts as empty, and the
 * std::string overloads go through c_str, so they also stop at an embedded NUL. The file also
 * turns an exception into wide text and prints formatted debug lines to standard error.
 */
#include "services/http/text_convert.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cwchar>

#include "platform/code_page.h"
#include "services/http/buffer_dynamic.h"

namespace qm {
namespace {

std::string_view upToNul(const char* text) {
    return text == nullptr ? std::string_view() : std::string_view(text, std::strlen(text));
}

std::wstring_view upToNul(const wchar_t* text) {
    return text == nullptr ? std::wstring_view() : std::wstring_view(text, std::wcslen(text));
}

}  // namespace

std::wstring utf8ToWide(const char* text) {
    return DecodeUtf8(upToNul(text));
}
std::wstring utf8ToWide(const std::string& text) {
    return utf8ToWide(text.c_str());
}

std::wstring ansiToWide(const char* text) {
    return DecodeLocale(upToNul(text));
}
std::wstring ansiToWide(const std::string& text) {
    return ansiToWide(text.c_str());
}

std::string wideToUtf8(const wchar_t* text) {
    return EncodeUtf8(upToNul(text));
}
std::string wideToUtf8(const std::wstring& text) {
    return wideToUtf8(text.c_str());
}

std::string wideToOem(const wchar_t* text) {
    return EncodeLocale(upToNul(text));
}
std::string wideToOem(const std::wstring& text) {
    return wideToOem(text.c_str());
}

std::string ansiToUtf8(const char* text) {
    const std::string_view input = upToNul(text);
    const std::wstring wide = ansiToWide(text);
    // A non-empty input that decodes to nothing gives an empty result.
    if (wide.empty() && !input.empty()) {
        return {};
    }
    return wideToUtf8(wide);
}
std::string ansiToUtf8(const std::string& text) {
    return ansiToUtf8(text.c_str());
}

std::wstring exceptionText(const std::exception& e) {
    const char* message = e.what();
    // An empty or null what() gives a fixed text instead of an empty line.
    if (message == nullptr || message[0] == '\0') {
        return L"Unknown exception";
    }
    return ansiToWide(message);
}

void debugPrintLine(const wchar_t* format, ...) {
    CBufferDynamic line;
    va_list args;
    va_start(args, format);
    // A format that cannot be counted or written prints the buffer's error text instead.
    line.vformat(format, args);
    va_end(args);
    // Narrow output keeps standard error byte-oriented for everyone else who writes to it.
    const std::string text = EncodeLocale(line.text()) + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

}  // namespace qm
