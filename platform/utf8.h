#pragma once

#include <string>

namespace qm {

// Appends the UTF-8 bytes of one code point. The caller has already decided what to do with
// what is no Unicode scalar value (a surrogate, anything beyond U+10FFFF): a file name keeps
// its escaped bytes, a text gets U+FFFD, a terminal an escape. Inline, because file names are
// encoded one character at a time on the preview's path.
inline void AppendUtf8(char32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

}  // namespace qm
