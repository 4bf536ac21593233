#pragma once

#include <string>
#include <string_view>

// Conversions between the narrow character sets and wide text.
//
// The Windows "ANSI" and "OEM" code pages are both the narrow character set of the user's
// locale here. A locale whose character set is plain ASCII (the "C" locale) is taken as UTF-8,
// so that Chinese text survives a process started without a locale.
//
// Decoding never fails on bad input: a byte that does not form a valid character becomes the
// lone surrogate U+DC80 + byte, and encoding turns such a surrogate back into its byte, so
// that any narrow text round-trips exactly. A wide character that the target set cannot hold
// becomes "?" (U+FFFD in UTF-8).
namespace qm {

/// The iconv name of the locale's narrow character set, "UTF-8" in practice.
const std::string& LocaleCharset();

/// True when the locale's narrow character set is UTF-8 (or plain ASCII, read as UTF-8).
bool LocaleIsUtf8();

std::wstring DecodeUtf8(std::string_view bytes);
std::string EncodeUtf8(std::wstring_view text);

/// The locale's narrow set. An empty result for non-empty input means the set has no
/// converter at all.
std::wstring DecodeLocale(std::string_view bytes);
std::string EncodeLocale(std::wstring_view text);

}  // namespace qm
