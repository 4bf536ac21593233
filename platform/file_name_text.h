#pragma once

#include <string>
#include <string_view>

// File names on this platform are byte strings, while everything the user sees is wide text.
// The two conversions below are exact inverses for every byte string: valid UTF-8 decodes to
// its code points, and each byte that is not part of a valid UTF-8 sequence becomes the lone
// surrogate U+DC80 + byte, which encodes back to that very byte. A name that is not valid UTF-8
// can therefore be listed, edited around its odd bytes, and renamed without being mangled.

namespace qm {

// The first and last code points that stand for an undecodable byte (0x80 to 0xFF).
inline constexpr wchar_t kEscapedByteFirst = 0xDC80;
inline constexpr wchar_t kEscapedByteLast = 0xDCFF;

// Decodes a file name or path. Never fails.
std::wstring FileNameToWide(std::string_view bytes);

// Decodes the one character that starts at bytes[at] (at < bytes.size()): its code point, or
// the escape U+DC80 + byte for a byte that starts no valid sequence. length receives how many
// bytes it took (1 to 4). Lets a caller walk a name character by character without decoding it
// whole.
wchar_t DecodeFileNameChar(std::string_view bytes, size_t at, size_t& length);

// Appends the decoded form of bytes to out (avoids a temporary when paths are built in parts).
void AppendFileNameAsWide(std::string_view bytes, std::wstring& out);

// Encodes wide text as file-name bytes. Returns false, leaving out unspecified, when the text
// holds something no file name can hold: a NUL character, a surrogate that does not stand for
// an escaped byte, or a value beyond U+10FFFF.
bool WideToFileName(std::wstring_view text, std::string& out);
// The same, appending to out (avoids a temporary when paths are built in parts); on false, out
// holds what it held and an unspecified tail.
bool AppendWideAsFileName(std::wstring_view text, std::string& out);

// The length of text in UTF-16 code units, the unit in which name length limits are counted:
// one for every character of the basic plane (escaped bytes included), two above it.
int Utf16Length(std::wstring_view text);

}  // namespace qm
