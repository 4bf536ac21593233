#include "services/settings/ini_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <vector>

#include "platform/file_write.h"

namespace qm {
namespace {

// Opens path for reading when it is a regular file of at most kMaxIniFileBytes; the checks
// are made on the opened file, so nothing can be swapped in between. Opening does not wait:
// a FIFO or a device is refused, never read.
IniFileState openIniFile(const std::string& path, int& fd) {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        return IniFileState::Unreadable;
    }
    struct stat info {};
    IniFileState state = IniFileState::Usable;
    if (fstat(fd, &info) != 0) {
        state = IniFileState::Unreadable;
    } else if (!S_ISREG(info.st_mode)) {
        state = IniFileState::NotRegular;
    } else if (info.st_size > static_cast<off_t>(kMaxIniFileBytes)) {
        state = IniFileState::TooLarge;
    }
    if (state != IniFileState::Usable) {
        close(fd);
        fd = -1;
    }
    return state;
}

// The whole file, read from an fd that openIniFile accepted; false on a read error or when
// the file grew past the limit while being read.
bool readAll(int fd, std::string& content) {
    char buffer[16384];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof(buffer));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        if (content.size() + static_cast<size_t>(got) > kMaxIniFileBytes) {
            return false;
        }
        content.append(buffer, static_cast<size_t>(got));
    }
}

// Reads the file as lines the way a text-mode reader does: the line feed ends a line and a
// carriage return before it belongs to the line end. False when the file cannot be opened or
// is refused (see CheckIniFile).
bool readLines(const std::string& path, std::vector<std::string>& lines) {
    int fd = -1;
    if (openIniFile(path, fd) != IniFileState::Usable) {
        return false;
    }
    std::string content;
    const bool read = readAll(fd, content);
    close(fd);
    if (!read) {
        return false;
    }
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        const size_t next = end == std::string::npos ? content.size() : end + 1;
        if (end == std::string::npos) {
            end = content.size();
        }
        if (end > start && content[end - 1] == '\r') {
            --end;
        }
        lines.emplace_back(content, start, end - start);
        start = next;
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

IniFileState CheckIniFile(const std::string& path) {
    int fd = -1;
    const IniFileState state = openIniFile(path, fd);
    if (fd >= 0) {
        close(fd);
    }
    return state;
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
