#pragma once

#include <string>

namespace qm {

/// Shows a plain message with one OK button and no owner window, and returns when it is
/// closed. Used before any window exists and while a crash is being handled, possibly from a
/// thread other than the main one, so a handler must not touch the program's windows.
void ShowPlainMessage(const std::wstring& caption, const std::wstring& text);

/// The same for a narrow text in the locale's character set.
void ShowPlainMessageNarrow(const std::wstring& caption, const std::string& text);

/// Who shows the messages. The default writes "caption: text" to standard error; start-up
/// installs a real dialog (see ShowMessageThroughProgram). Returns the previous handler.
using PlainMessageHandler = void (*)(const std::wstring& caption, const std::wstring& text);
PlainMessageHandler SetPlainMessageHandler(PlainMessageHandler handler);

/// The default handler.
void WritePlainMessageToStandardError(const std::wstring& caption, const std::wstring& text);

}  // namespace qm
