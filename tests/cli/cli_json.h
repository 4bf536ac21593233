#pragma once

#include <string>

namespace qm::test {

// The text of the string field name of a one-line JSON object, unescaped; empty when absent.
// Enough for the command line's own output: escapes \" \\ \/ and \u00XX.
inline std::string JsonField(const std::string& line, const std::string& name) {
    const std::string key = "\"" + name + "\":\"";
    size_t at = line.find(key);
    if (at == std::string::npos)
        return {};
    std::string value;
    for (at += key.size(); at < line.size() && line[at] != '"'; ++at) {
        if (line[at] != '\\' || at + 1 >= line.size()) {
            value += line[at];
            continue;
        }
        const char escaped = line[++at];
        if (escaped == 'u' && at + 4 < line.size()) {
            value += static_cast<char>(std::stoi(line.substr(at + 1, 4), nullptr, 16));
            at += 4;
        } else {
            value += escaped;
        }
    }
    return value;
}

}  // namespace qm::test
