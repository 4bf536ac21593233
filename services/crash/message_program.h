#pragma once

#include <string>

namespace qm {

/// The file name of the message program, which lies in the helpers' folder (HelperFolder()).
inline constexpr const char* kMessageProgramFile = "quillmark-message";

/// Shows a message through the message program at programPath: started with an argument
/// vector (never through a shell) with the caption as its argument and the text, UTF-8, on its
/// standard input; waits until the user has closed it. False when the program cannot be
/// started or does not end normally. Safe to call on any thread, during a crash included.
bool ShowMessageThroughProgram(const std::string& programPath, const std::wstring& caption,
                               const std::wstring& text);

/// A PlainMessageHandler for start-up to install: the message program in the helpers' folder,
/// or standard error when it cannot be started.
void ShowPlainMessageInProgram(const std::wstring& caption, const std::wstring& text);

}  // namespace qm
