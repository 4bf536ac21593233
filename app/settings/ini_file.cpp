#include "app/settings/ini_file.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "app/settings/atomic_file.h"

namespace qm {
namespace {

// Reads the file as lines the way a text-mode reader does: the line feed ends a line and a
// carriage return before it belongs to the line end. False when the file cannot be opened.
bool readLines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return true;
}

bool isSectionStart(const std::string& stripped) {
    return !stripped.empty() && stripped.front() == '[';
}

// True when the stripped line is "key=" followed by at least minimumValue characters.
bool isKeyLine(const std::string& stripped, const std::string& key, size_t minimumValue) {
    return stripped.size() >= key.size() + 1 + minimumValue &&
           stripped.compare(0, key.size(), key) == 0 && stripped[key.size()] == '=';
}

}  // namespace

std::string StripSpaces(std::string_view line) {
    std::string stripped;
    stripped.reserve(line.size());
    for (char c : line) {
        if (c != ' ') {
            stripped += c;
        }
    }
    return stripped;
}

std::string IniReadString(const std::string& section, const std::string& key,
                          const std::string& def, const std::string& path) {
    std::vector<std::string> lines;
    if (!readLines(path, lines)) {
        return def;
    }
    const std::string header = "[" + section + "]";
    size_t index = 0;
    while (index < lines.size() && StripSpaces(lines[index]) != header) {
        ++index;
    }
    // Only the first section of that name is searched.
    for (++index; index < lines.size(); ++index) {
        const std::string stripped = StripSpaces(lines[index]);
        if (isSectionStart(stripped)) {
            return def;
        }
        if (isKeyLine(stripped, key, 1)) {
            return stripped.substr(key.size() + 1);
        }
    }
    return def;
}

int IniReadInt(const std::string& section, const std::string& key, int def,
               const std::string& path) {
    const std::string text = IniReadString(section, key, std::to_string(def), path);
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

bool IniWriteString(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& path) {
    std::vector<std::string> lines;
    if (!readLines(path, lines)) {
        return false;
    }
    const std::string header = "[" + section + "]";
    const std::string keyLine = key + " = " + value;
    std::string content;
    auto put = [&content](const std::string& line) {
        content += line;
        content += "\r\n";
    };

    enum class State { BeforeSection, InSection, Done };
    State state = State::BeforeSection;
    for (const std::string& line : lines) {
        if (state == State::InSection) {
            const std::string stripped = StripSpaces(line);
            if (isSectionStart(stripped)) {
                put(keyLine);
                put(line);
                state = State::Done;
                continue;
            }
            if (isKeyLine(stripped, key, 0)) {
                put(keyLine);
                state = State::Done;
                continue;
            }
            put(line);
            continue;
        }
        put(line);
        if (state == State::BeforeSection && StripSpaces(line) == header) {
            state = State::InSection;
        }
    }
    if (state == State::InSection) {
        put(keyLine);
    } else if (state == State::BeforeSection) {
        put(header);
        put(keyLine);
    }

    // The copy beside the file, then the file itself in one step: a failure at any point
    // leaves the file with its old content.
    if (!WriteWholeFile(path + ".zbk", content)) {
        return false;
    }
    return ReplaceFileContents(path, content);
}

}  // namespace qm
