#pragma once

#include <cstddef>
#include <string>

namespace qm {

/// The longest address accepted, in characters; browsers and servers refuse longer ones.
inline constexpr size_t kMaxWebAddressLength = 2048;

/// True when text is an address that may be handed to the desktop's web browser: it starts
/// with "http://" or "https://" (letters in any case), names a host, is at most
/// kMaxWebAddressLength characters long, and holds only Unicode characters that are neither
/// spaces nor controls (no surrogate, so no undecodable byte, nothing beyond U+10FFFF).
/// Anything else (another scheme, a file path, a command) is refused.
bool IsWebAddress(const std::wstring& text);

}  // namespace qm
