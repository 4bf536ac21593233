// Usage errors: each ends with status 2 and one line on standard error, before anything is
// read or renamed.
#include <gtest/gtest.h>

#include <csignal>

#include "cli/path_input.h"

#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

struct UsageCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;  // a part of the line on standard error
};

// Each case runs against a folder holding a.txt, so a refusal can only come from the options and
// never from a missing file, apart from the case that names nothing-here.
TEST(CliUsage, ContradictionsAndBadValuesAreUsageErrors) {
    test::TempFolder folder;
    folder.file("a.txt");
    const UsageCase cases[] = {
        {"template and find", {"-p", "x", "-f", "a", "a.txt"}, "choose one operation"},
        {"extension and insert", {"-e", "md", "-i", "x", "a.txt"}, "choose one operation"},
        {"find and insert", {"-f", "a", "--at", "tail", "-i", "b", "a.txt"}, "choose one"},
        {"replace without find", {"-r", "x", "a.txt"}, "--replace needs --find"},
        {"position without insert", {"--at", "3", "-c", "upper", "a.txt"}, "--at needs"},
        {"scope with a template", {"--in", "ext", "-p", "a", "a.txt"}, "--in belongs"},
        {"no rule", {"a.txt"}, "no rule given"},
        {"unknown case", {"--case", "sentence", "a.txt"}, "--case takes"},
        {"unknown conversion", {"--convert", "latin", "a.txt"}, "--convert takes"},
        {"reverse of the scan's order", {"-c", "upper", "--reverse", "a.txt"}, "--reverse needs"},
        {"position zero", {"-i", "x", "--at", "0", "a.txt"}, "--at takes"},
        {"digits not a number", {"-p", "a", "-d", "x", "a.txt"}, "--digits takes"},
        {"unknown scope", {"-f", "a", "--in", "path", "a.txt"}, "--in takes"},
        {"unknown order", {"-c", "upper", "--sort", "random", "a.txt"}, "--sort takes"},
        {"unknown colour mode", {"-c", "upper", "--color=sometimes", "a.txt"}, "--color takes"},
        {"unknown long option", {"--bogus", "a.txt"}, "unknown option --bogus"},
        {"unknown short option", {"-q", "a.txt"}, "unknown option -q"},
        {"missing value", {"a.txt", "-p"}, "needs a value"},
        {"flag given twice", {"-c", "upper", "-x", "-x", "a.txt"}, "given twice"},
        {"value given twice", {"-p", "a", "-p", "b", "a.txt"}, "given twice"},
        {"no paths", {"-p", "a"}, "no files given"},
        {"missing path", {"-p", "a", "a.txt", "nothing-here"}, "cannot access 'nothing-here'"},
        {"undo with a rule", {"--undo", "-c", "upper"}, "--undo takes no rules"},
        {"undo of two runs", {"--undo", "a.txt", "b"}, "--undo takes one run at most"},
        {"history with a path", {"--history", "a.txt"}, "--history takes no paths"},
        {"undo and history", {"--undo", "--history"}, "exclude each other"},
        {"undo of a path", {"--undo", "../journal/x.qmj"}, "not a path"},
        {"repair of a path", {"--repair=/tmp/x.qmj"}, "not a path"},
        {"keep alone", {"--keep"}, "--keep goes with --repair only"},
        {"repair and run", {"--repair", "-x"}, "--repair takes no -x"},
    };
    for (const UsageCase& c : cases) {
        SCOPED_TRACE(c.name);
        const test::CliResult result =
            test::RunCli(c.args, folder.path(), {}, {}, {"LANG=en_US.UTF-8"});
        // Every refusal must give status 2, print nothing on standard output and write exactly one
        // error line.
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        const std::vector<std::string> lines = test::Lines(result.err);
        ASSERT_EQ(lines.size(), 1u) << result.err;
        EXPECT_NE(lines[0].find(c.message), std::string::npos) << lines[0];
        // a.txt still holds the content it was created with, so no case got as far as renaming.
        EXPECT_EQ(test::ReadContent(folder.at("a.txt")), "x");
    }
}

// -0 reads standard input to its end: past its bounds it stops with a clear message instead
// of taking memory without end.
TEST(CliUsage, NulSeparatedInputPastItsBoundsIsRefused) {
    // With SIGPIPE ignored, writing to a command that has already quit fails with an error instead
    // of killing the test process.
    signal(SIGPIPE, SIG_IGN);  // the command may stop reading before all input is fed
    test::TempFolder folder;
    folder.file("a.txt");
    std::string tooManyPaths;
    // The loop runs from 0 to kMaxInputPaths inclusive, so it writes kMaxInputPaths + 1 paths, one
    // over the bound.
    for (size_t i = 0; i <= cli::kMaxInputPaths; ++i)
        tooManyPaths.append("a.txt").push_back('\0');
    // One byte more than a single path may hold.
    const std::string longPath = std::string(cli::kMaxInputPathBytes + 1, 'p');
    std::string tooMuch;
    // Each chunk is kMaxInputPathBytes - 1 letters plus a NUL, which is exactly kMaxInputPathBytes
    // bytes, so no single path breaks its own bound. Chunks are added until the total passes
    // kMaxInputBytes, so only the byte bound can trip.
    while (tooMuch.size() <= cli::kMaxInputBytes)
        tooMuch += std::string(cli::kMaxInputPathBytes - 1, 'q') + '\0';
    const struct {
        const char* name;
        // A reference is enough here because the three strings live in this same scope and outlast
        // the array.
        const std::string& input;
        const char* message;
    } cases[] = {
        {"one path too long", longPath, "longer than 4096 bytes"},
        {"too many bytes", tooMuch, "more than 64 MiB"},
        {"too many paths", tooManyPaths, "more than 2097152 paths"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::CliResult result =
            test::RunCli({"-0", "-c", "upper"}, folder.path(), c.input, {}, {"LANG=en_US.UTF-8"});
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
    }
    // Right up to the bound of one path is fine (it names nothing here).
    const test::CliResult atBound =
        test::RunCli({"-0", "-c", "upper"}, folder.path(),
                     std::string(cli::kMaxInputPathBytes, 'p'), {}, {"LANG=en_US.UTF-8"});
    // A path of exactly kMaxInputPathBytes gets past the length check and fails only when it is
    // accessed, which shows the bound is inclusive.
    EXPECT_NE(atBound.err.find("cannot access"), std::string::npos) << atBound.err;
}

// Both spellings of help and of version must succeed. The help text must list --undo [RUN], and
// the version line must start with the program name and a space.
TEST(CliUsage, HelpAndVersionPrintAndSucceed) {
    test::TempFolder folder;
    for (const char* option : {"-h", "--help"}) {
        const test::CliResult help = test::RunCli({option}, folder.path());
        EXPECT_EQ(help.status, 0);
        EXPECT_NE(help.out.find("Usage: quillmark-cli"), std::string::npos);
        EXPECT_NE(help.out.find("--undo [RUN]"), std::string::npos);
    }
    for (const char* option : {"-V", "--version"}) {
        const test::CliResult version = test::RunCli({option}, folder.path());
        EXPECT_EQ(version.status, 0);
        // rfind with a start position of 0 can only match at the start, so this is a prefix test.
        EXPECT_EQ(version.out.rfind("quillmark-cli ", 0), 0u) << version.out;
    }
}

}  // namespace
}  // namespace qm
