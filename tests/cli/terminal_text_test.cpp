// What quillmark-cli prints never acts on the terminal: control characters and bidirectional
// formatting in names, in values echoed by errors, and in JSON are escaped.
#include <gtest/gtest.h>

#include <algorithm>

#include "cli/display_text.h"
#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

// Bytes that start something a terminal acts on: ESC, BEL, the C1 controls in UTF-8 (C2 80 to
// C2 9F), and the bidirectional formatting characters.
bool HasRawControl(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c < 0x20 && c != '\n') || c == 0x7F)
            return true;
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0xA0)
            return true;
    }
    for (const char* bidi : {"\u202E", "\u2066", "\u200F", "\u061C", "\u2028"}) {
        if (text.find(bidi) != std::string::npos)
            return true;
    }
    return false;
}

TEST(TerminalText, NamesAreShownWithEveryControlEscaped) {
    const struct {
        std::wstring name;
        std::string shown;  // DisplayText
        std::string json;   // AppendJsonEscaped of the name's UTF-8
    } cases[] = {
        {L"plain 名字.txt", "plain 名字.txt", "plain 名字.txt"},
        {L"a\x1B]0;title\x07", "a\\x1B]0;title\\x07", "a\\u001B]0;title\\u0007"},
        {L"csi\x9B"
         L"31m",
         "csi\\u009B31m", "csi\\u009B31m"},
        {L"evil\x202Etxt.exe", "evil\\u202Etxt.exe", "evil\\u202Etxt.exe"},
        {L"\x2066x\x2069\x200E\x200F\x061C", "\\u2066x\\u2069\\u200E\\u200F\\u061C",
         "\\u2066x\\u2069\\u200E\\u200F\\u061C"},
        {L"line\x2028two", "line\\u2028two", "line\\u2028two"},
        {L"back\\slash\"", "back\\\\slash\"", "back\\\\slash\\\""},
        {L"del\x7F", "del\\x7F", "del\\u007F"},
    };
    for (const auto& c : cases) {
        const std::string shown = cli::DisplayText(c.name);
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(HasRawControl(shown)) << shown;
        // The name's own UTF-8: the JSON escaping alone keeps controls out.
        std::string utf8;
        for (const wchar_t w : c.name) {
            const auto u = static_cast<char32_t>(w);
            if (u < 0x80) {
                utf8 += static_cast<char>(u);
            } else if (u < 0x800) {
                utf8 += static_cast<char>(0xC0 | (u >> 6));
                utf8 += static_cast<char>(0x80 | (u & 0x3F));
            } else {
                utf8 += static_cast<char>(0xE0 | (u >> 12));
                utf8 += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
                utf8 += static_cast<char>(0x80 | (u & 0x3F));
            }
        }
        std::string json;
        cli::AppendJsonEscaped(utf8, json);
        EXPECT_EQ(json, c.json);
    }
    std::string json;
    cli::AppendJsonEscaped("stray \xFF byte", json);
    EXPECT_EQ(json, "stray \\uFFFD byte") << "JSON is UTF-8";

    // Messages may hold escaped names already: their backslashes stay single.
    std::string message;
    cli::AppendTerminalSafe("'a\\x1B' and \x1B[2J\u202E\xFF", message);
    EXPECT_EQ(message, "'a\\x1B' and \\x1B[2J\\u202E\\xFF");
}

TEST(TerminalText, TheTableTheJsonAndUsageErrorsCarryNoRawControl) {
    test::TempFolder folder;
    const std::vector<std::string> names = {"title\x1B]0;owned\x07.txt", "csi\u009B2J.txt",
                                            "gpj\u202E.exe", "iso\u2066late\u2069.txt"};
    for (const std::string& name : names)
        folder.file(name);
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "table");
        std::vector<std::string> args = {"-i", "\u202E"};
        if (json)
            args.push_back("--json");
        args.insert(args.end(), names.begin(), names.end());
        const test::CliResult result = test::RunCli(args, folder.path());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(test::Lines(result.out).size(), names.size() + 1) << result.out;
        EXPECT_FALSE(HasRawControl(result.out)) << result.out;
        // JSON carries the names as the table shows them, its own escaping on top.
        EXPECT_NE(result.out.find(json ? "gpj\\\\u202E.exe" : "gpj\\u202E.exe"), std::string::npos)
            << result.out;
    }

    // Values echoed by usage errors and paths named in errors.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"-c", "upper", "--sort", "\x1B]0;owned\x07", "a"},
          std::vector<std::string>{"-c", "upper", "\u009B2J\u202Emissing"}}) {
        const test::CliResult result = test::RunCli(args, folder.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_FALSE(HasRawControl(result.err)) << result.err;
        EXPECT_EQ(test::Lines(result.err).size(), 1u) << result.err;
    }
}

}  // namespace
}  // namespace qm
