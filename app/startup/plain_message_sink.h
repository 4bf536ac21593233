#pragma once

#include <string>

namespace qm {

/// Shows the services' plain messages (the crash-capture failures at start, the replies to
/// crash reports) for real: on the main thread as a modal message box without an owner
/// window, from any other thread (the crash-capture library's) through the message program
/// beside the executable, since no window may be touched there. Install it once the
/// QApplication exists.
void InstallPlainMessageSink();

/// The handler itself.
void ShowPlainMessageBox(const std::wstring& caption, const std::wstring& text);

}  // namespace qm
