// Stands in for the message program: writes its caption, a line feed and everything from its
// standard input to the file named by FAKE_MESSAGE_OUT, then exits with FAKE_MESSAGE_EXIT (0).
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    std::string text;
    char chunk[4096];
    size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof(chunk), stdin)) > 0) {
        text.append(chunk, n);
    }
    const char* outPath = std::getenv("FAKE_MESSAGE_OUT");
    if (outPath != nullptr) {
        if (FILE* out = std::fopen(outPath, "wb")) {
            std::fputs(argc > 1 ? argv[1] : "", out);
            std::fputc('\n', out);
            std::fwrite(text.data(), 1, text.size(), out);
            std::fclose(out);
        }
    }
    const char* exitCode = std::getenv("FAKE_MESSAGE_EXIT");
    return exitCode != nullptr ? std::atoi(exitCode) : 0;
}
