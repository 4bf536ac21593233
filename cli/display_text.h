#pragma once

#include <string>
#include <string_view>

namespace qm::cli {

// Appends name as UTF-8 for a terminal or a JSON consumer: a byte that is not valid UTF-8
// (carried as U+DC80 + byte) is shown as \xFF, a control character as \n, \t, \r or \x01, and
// a backslash as \\, so that every shown name is one line and tells its bytes apart.
void AppendDisplayText(std::wstring_view name, std::string& out);
std::string DisplayText(std::wstring_view name);

// The columns a UTF-8 text takes on a terminal: two for East Asian wide characters, none for
// combining marks, one for the rest.
int DisplayWidth(std::string_view utf8);

// Appends text as the body of a JSON string (quotes not included).
void AppendJsonEscaped(std::string_view utf8, std::string& out);

// Appends "name":"value" with value escaped.
void AppendJsonField(std::string& out, const char* name, std::string_view utf8);

}  // namespace qm::cli
