#pragma once

#include <string>

namespace qm {

/// True when text is an address that may be handed to the desktop's web browser: it starts
/// with "http://" or "https://" (letters in any case), names a host, and holds no space or
/// control character. Anything else (another scheme, a file path, a command) is refused.
bool IsWebAddress(const std::wstring& text);

}  // namespace qm
