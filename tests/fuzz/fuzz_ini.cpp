// The INI dialect: any file is read and written without failing; a value written under a key
// reads back as that value without spaces, and a key of another section keeps its value.
//
// Input: the file's bytes, then a NUL, the section, a NUL, the key, a NUL, the value.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "services/settings/ini_file.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::string scratchFile() {
    static const std::string path = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string templ = std::string(tmp != nullptr ? tmp : "/tmp") + "/qm_fuzz_ini_XXXXXX";
        if (mkdtemp(templ.data()) == nullptr) {
            std::abort();
        }
        return templ + "/config.ini";
    }();
    return path;
}

void writeFile(const std::string& path, const std::string& bytes) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        std::abort();
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

std::vector<std::string> splitAtNul(const std::string& text, size_t parts) {
    std::vector<std::string> pieces;
    size_t start = 0;
    while (pieces.size() + 1 < parts) {
        const size_t nul = text.find('\0', start);
        if (nul == std::string::npos) {
            break;
        }
        pieces.push_back(text.substr(start, nul - start));
        start = nul + 1;
    }
    pieces.push_back(text.substr(start));
    pieces.resize(parts);
    return pieces;
}

bool holdsAny(const std::string& text, const char* characters) {
    return text.find_first_of(characters) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts =
        splitAtNul(std::string(reinterpret_cast<const char*>(data), size), 4);
    const std::string& content = parts[0];
    const std::string& section = parts[1];
    const std::string& key = parts[2];
    const std::string& value = parts[3];
    const std::string path = scratchFile();
    writeFile(path, content);

    const std::string other = qm::IniReadString("Other", "k", "<none>", path);
    const bool written = qm::IniWriteString(section, key, value, path);
    QM_FUZZ_CHECK(written);

    // Names the dialect can hold: a line break would split the line, a space or "=" would
    // not survive the comparison, and a section that is itself "[...]" text is ambiguous.
    const bool plainNames = !key.empty() && !holdsAny(key, " =\r\n[") &&
                            !holdsAny(section, " \r\n[]") && !holdsAny(value, "\r\n") &&
                            section != "Other";
    const std::string stripped = qm::StripSpaces(value);
    // An empty value reads as missing, and a later line of the same key may then show through.
    if (plainNames && !stripped.empty()) {
        QM_FUZZ_CHECK(qm::IniReadString(section, key, "<none>", path) == stripped);
        QM_FUZZ_CHECK(qm::IniReadString("Other", "k", "<none>", path) == other);
    }
    return 0;
}
