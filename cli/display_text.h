#pragma once

#include <string>
#include <string_view>

namespace qm::cli {

// Appends name as UTF-8 for a terminal or a JSON consumer: a byte that is not valid UTF-8
// (carried as U+DC80 + byte) is shown as \xFF, a C0 control character as \n, \t, \r or
// \x01, a C1 control or a bidirectional formatting character (IsHiddenControl) as \u202E,
// and a backslash as \\, so that every shown name is one line, shows as what it is, and tells
// its bytes apart.
void AppendDisplayText(std::wstring_view name, std::string& out);
std::string DisplayText(std::wstring_view name);
// The same for a name as file-name bytes, decoded as it goes: what AppendDisplayText shows for
// the name's decoded text.
void AppendDisplayBytes(std::string_view name, std::string& out);

// The columns a UTF-8 text takes on a terminal: two for East Asian wide characters, none for
// combining marks, one for the rest.
int DisplayWidth(std::string_view utf8);

// Whether c is a C1 control, a bidirectional formatting character (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069) or a line or paragraph separator: characters a name
// may hold that change how a terminal shows what follows.
bool IsHiddenControl(char32_t c);

// Appends text as the body of a JSON string (quotes not included): control characters (C0,
// DEL, IsHiddenControl) as \u escapes, a byte that is not UTF-8 as \uFFFD.
void AppendJsonEscaped(std::string_view utf8, std::string& out);

// Appends a UTF-8 message (which may echo what the user typed) for a terminal: control
// characters escaped as DisplayText escapes them, bytes that are not UTF-8 as \xFF, and
// backslashes left as they are, so that a text escaped already comes out the same.
void AppendTerminalSafe(std::string_view utf8, std::string& out);

// Appends "name":"value" with value escaped.
void AppendJsonField(std::string& out, const char* name, std::string_view utf8);

}  // namespace qm::cli
