#pragma once

#include <exception>
#include <string>

// The text conversions of the requests. Each reads its input up to the first NUL. On this
// platform the ANSI and the OEM code pages are both the locale's narrow character set (UTF-8 in
// practice); wide text is UTF-32 in std::wstring.
namespace qm {

std::wstring utf8ToWide(const char* text);
std::wstring utf8ToWide(const std::string& text);
std::wstring ansiToWide(const char* text);
std::wstring ansiToWide(const std::string& text);
std::string wideToUtf8(const wchar_t* text);
std::string wideToUtf8(const std::wstring& text);
std::string wideToOem(const wchar_t* text);
std::string wideToOem(const std::wstring& text);
/// From the ANSI code page to UTF-8 by way of wide text; empty when the first step fails.
std::string ansiToUtf8(const char* text);
std::string ansiToUtf8(const std::string& text);

/// The message of a caught exception as wide text, or "Unknown exception" when it has none.
std::wstring exceptionText(const std::exception& e);

/// Formats one line (wide printf format, "%ls" for wide strings) and writes it to standard
/// error, where a debugger's output would go on other systems, followed by a line feed.
void debugPrintLine(const wchar_t* format, ...);

}  // namespace qm
