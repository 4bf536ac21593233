#include "cli/display_text.h"

#include "platform/file_name_text.h"
#include "platform/utf8.h"

namespace qm::cli {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendHexEscape(unsigned value, std::string& out) {
    out += "\\x";
    out += kHex[(value >> 4) & 0xF];
    out += kHex[value & 0xF];
}

// \u and four hex digits: a character that is valid in a name but must not reach a terminal
// as itself. \x would read as an undecodable byte.
void appendCharEscape(char32_t c, std::string& out) {
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4)
        out += kHex[(c >> shift) & 0xF];
}

bool isWide(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) ||
           (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x20000 && c <= 0x3FFFD);
}

bool isCombining(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x200B && c <= 0x200F) ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

}  // namespace

bool IsHiddenControl(char32_t c) {
    // C1 controls: an 8-bit terminal takes U+009B as CSI and U+009D as OSC (a file name could
    // set the window title). Bidirectional formatting reorders what follows on the line, so
    // that a name shows as another ("exe.txt" as "txt.exe"); the line and paragraph
    // separators break a line where a terminal or viewer honours them.
    return (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E || c == 0x200F ||
           (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

namespace {

// One character as shown: escaped where it is no plain text.
void appendShown(char32_t c, std::string& out) {
    if (c >= kEscapedByteFirst && c <= kEscapedByteLast) {
        appendHexEscape(c - 0xDC00, out);
    } else if (c == '\\') {
        out += "\\\\";
    } else if (c == '\n') {
        out += "\\n";
    } else if (c == '\t') {
        out += "\\t";
    } else if (c == '\r') {
        out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
        appendHexEscape(c, out);
    } else if (IsHiddenControl(c)) {
        appendCharEscape(c, out);
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
        out += "\xEF\xBF\xBD";  // cannot come from a file name; shown as U+FFFD
    } else {
        AppendUtf8(c, out);
    }
}

}  // namespace

void AppendDisplayText(std::wstring_view name, std::string& out) {
    size_t i = 0;
    while (i < name.size()) {
        // Printable ASCII, the bulk of most names, goes over a run at a time.
        size_t plain = i;
        while (plain < name.size() && name[plain] >= 0x20 && name[plain] < 0x7F &&
               name[plain] != L'\\')
            ++plain;
        if (plain > i) {
            const size_t at = out.size();
            out.resize(at + (plain - i));
            for (size_t k = i; k < plain; ++k)
                out[at + (k - i)] = static_cast<char>(name[k]);
            i = plain;
            continue;
        }
        appendShown(static_cast<char32_t>(name[i]), out);
        ++i;
    }
}

void AppendDisplayBytes(std::string_view name, std::string& out) {
    size_t i = 0;
    while (i < name.size()) {
        // Printable ASCII, the bulk of most names, is copied as it is, a run at a time.
        size_t plain = i;
        while (plain < name.size() && name[plain] >= 0x20 && name[plain] < 0x7F &&
               name[plain] != '\\')
            ++plain;
        if (plain > i) {
            out.append(name, i, plain - i);
            i = plain;
            continue;
        }
        size_t length = 1;
        const wchar_t c = DecodeFileNameChar(name, i, length);
        appendShown(static_cast<char32_t>(c), out);
        i += length;
    }
}

std::string DisplayText(std::wstring_view name) {
    std::string out;
    AppendDisplayText(name, out);
    return out;
}

int DisplayWidth(std::string_view utf8) {
    int width = 0;
    for (size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        width += isCombining(c) ? 0 : isWide(c) ? 2 : 1;
    }
    return width;
}

void AppendJsonEscaped(std::string_view utf8, std::string& out) {
    for (const wchar_t wide : FileNameToWide(utf8)) {
        const auto c = static_cast<char32_t>(wide);
        if (c >= kEscapedByteFirst && c <= kEscapedByteLast) {
            out += "\\uFFFD";  // JSON is UTF-8; a stray byte cannot go out as it is
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F || IsHiddenControl(c)) {
            // A reader decodes them back; whoever prints the JSON raw sees none of them act.
            appendCharEscape(c, out);
        } else {
            AppendUtf8(c, out);
        }
    }
}

void AppendTerminalSafe(std::string_view utf8, std::string& out) {
    for (const wchar_t wide : FileNameToWide(utf8)) {
        const auto c = static_cast<char32_t>(wide);
        if (c == '\\')
            out += '\\';  // the text may hold DisplayText's escapes already: kept as they are
        else
            appendShown(c, out);  // a byte that is not UTF-8 as \xFF
    }
}

void AppendJsonField(std::string& out, const char* name, std::string_view utf8) {
    out += '"';
    out += name;
    out += "\":\"";
    AppendJsonEscaped(utf8, out);
    out += '"';
}

}  // namespace qm::cli
