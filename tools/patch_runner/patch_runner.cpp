// PatchRunner.exe for development: the program hands over to the vendor's updater by starting
// this file with the version code and the version information. This stand-in installs nothing.
// It writes the arguments it received to the file named by QM_PATCH_RUNNER_RECORD (the number
// of arguments on the first line, then one argument per line), or to standard output when the
// variable is unset, and ends with 0.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string describeArguments(int argc, char* argv[]) {
    std::string text = "arguments: " + std::to_string(argc - 1) + "\n";
    for (int i = 1; i < argc; ++i) {
        text += argv[i];
        text += '\n';
    }
    return text;
}

// Written under a temporary name and renamed into place, so that a reader never sees half a
// record.
bool writeRecord(const std::string& path, const std::string& text) {
    const std::string temporary = path + ".part" + std::to_string(getpid());
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    return std::rename(temporary.c_str(), path.c_str()) == 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string text = describeArguments(argc, argv);
    const char* record = std::getenv("QM_PATCH_RUNNER_RECORD");
    if (record == nullptr || record[0] == '\0') {
        std::fputs("PatchRunner.exe (development stand-in) ", stdout);
        std::fputs(text.c_str(), stdout);
        return 0;
    }
    if (!writeRecord(record, text)) {
        std::perror("PatchRunner.exe: cannot write the record");
        return 1;
    }
    return 0;
}
