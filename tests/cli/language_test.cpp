// One language a process: quillmark-cli chooses English or Chinese from the environment as the
// window does, and then every line it prints (rows, state words, summaries, journal messages,
// usage errors) is in that language.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "cli/messages.h"
#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

TEST(CliLanguage, TheEnvironmentChoosesInTheWindowsOrder) {
    using L = cli::Language;
    const struct {
        const char* name;
        std::map<std::string, std::string> environment;
        L expected;
    } cases[] = {
        {"nothing set", {}, L::English},
        {"C locale", {{"LANG", "C"}}, L::English},
        {"Chinese LANG", {{"LANG", "zh_CN.UTF-8"}}, L::Chinese},
        {"Taiwanese LANG", {{"LANG", "zh_TW.UTF-8"}}, L::Chinese},
        {"another language", {{"LANG", "de_DE.UTF-8"}}, L::English},
        {"LC_MESSAGES before LANG",
         {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "zh_CN"}},
         L::Chinese},
        {"LC_ALL before LC_MESSAGES", {{"LC_MESSAGES", "zh_CN"}, {"LC_ALL", "en_GB"}}, L::English},
        {"LANGUAGE list before the locale",
         {{"LANG", "en_US.UTF-8"}, {"LANGUAGE", "de:zh_CN:en"}},
         L::Chinese},
        {"LANGUAGE ignored in the C locale", {{"LANG", "C"}, {"LANGUAGE", "zh"}}, L::English},
        {"QM_LANGUAGE before everything",
         {{"LC_ALL", "en_US.UTF-8"}, {"LANGUAGE", "en"}, {"QM_LANGUAGE", "zh"}},
         L::Chinese},
        {"QM_LANGUAGE English", {{"LANG", "zh_CN.UTF-8"}, {"QM_LANGUAGE", "en"}}, L::English},
        {"unknown QM_LANGUAGE falls back", {{"LANG", "zh_CN"}, {"QM_LANGUAGE", "fr"}}, L::Chinese},
    };
    for (const auto& c : cases) {
        const auto lookup = [&c](const char* name) -> const char* {
            auto it = c.environment.find(name);
            return it == c.environment.end() ? nullptr : it->second.c_str();
        };
        EXPECT_EQ(cli::ChooseLanguage(lookup), c.expected) << c.name;
    }
}

// What one language prints along the journey below.
struct Words {
    std::vector<std::string> dryRun;
    std::vector<std::string> run;
    std::string historyState;  // in the history's line of the run
    std::vector<std::string> undo;
    std::string nothingToUndo;  // on standard error
    std::string noFiles;        // on standard error
};

const Words kEnglish{
    {"1 → 11  Target exists", "2 → 12",
     "2 files, 1 conflicting; dry run, nothing renamed (rename with -x)"},
    {"1 → 11  File exists", "2 → 12  Renamed", "2 files in total", "1 file renamed!",
     "1 file not renamed!"},
    "  Finished  1 file  ",
    {"12 → 2  Undone", "The file was restored to its old name"},
    "quillmark-cli: There is no rename to undo.\n",
    "quillmark-cli: no files given (see --help)\n",
};

const Words kChinese{
    {"1 → 11  目标已存在", "2 → 12",
     "2个文件，1个冲突；试运行，未重命名任何文件（加 -x 执行重命名）"},
    {"1 → 11  文件已存在", "2 → 12  重命名成功", "文件总数：2个文件", "1个文件重命名成功!",
     "1个文件重命名失败!"},
    "  已完成  1个文件  ",
    {"12 → 2  已撤销", "文件已恢复原名"},
    "quillmark-cli: 没有可以撤销的重命名。\n",
    "quillmark-cli: 没有给出文件（见 --help）\n",
};

bool HasHan(const std::string& text) {
    // Every Han character and CJK punctuation mark used is a three-byte UTF-8 sequence with a
    // lead byte from 0xE3 to 0xE9 (U+3000 to U+9FFF), or the full-width forms (0xEF 0xBC).
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if ((lead >= 0xE3 && lead <= 0xE9) ||
            (lead == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBC))
            return true;
    }
    return false;
}

// A dry run and a run with a conflict ("1" → "11", which a file not in the run holds), the
// history, an undo, an undo with nothing left and a usage error. The names are digits only, so
// that any letter printed is a message's.
TEST(CliLanguage, EveryLineIsInTheLanguageTheEnvironmentChooses) {
    const struct {
        const char* name;
        std::vector<std::string> env;
        const Words& words;
    } cases[] = {
        {"English locale", {"LANG=en_US.UTF-8"}, kEnglish},
        {"nothing set", {"LANG="}, kEnglish},
        {"Chinese locale", {"LANG=zh_CN.UTF-8"}, kChinese},
        {"QM_LANGUAGE over an English locale", {"LANG=en_US.UTF-8", "QM_LANGUAGE=zh"}, kChinese},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder files;
        test::TempFolder state;
        for (const char* name : {"1", "2", "11"})
            files.file(name, name);
        const auto cli = [&](const std::vector<std::string>& args) {
            return test::RunCli(args, files.path(), {}, state.path(), c.env);
        };

        const test::CliResult dry = cli({"-i", "1", "--at", "head", "1", "2"});
        EXPECT_EQ(dry.status, 1);
        EXPECT_EQ(test::Lines(dry.out), c.words.dryRun);
        EXPECT_EQ(dry.err, "");

        const test::CliResult run = cli({"-x", "-i", "1", "--at", "head", "1", "2"});
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_EQ(test::Lines(run.out), c.words.run);
        EXPECT_EQ(run.err, "");

        const test::CliResult history = cli({"--history"});
        EXPECT_EQ(history.status, 0) << history.err;
        EXPECT_NE(history.out.find(c.words.historyState), std::string::npos) << history.out;

        const test::CliResult undo = cli({"--undo"});
        EXPECT_EQ(undo.status, 0) << undo.err;
        EXPECT_EQ(test::Lines(undo.out), c.words.undo);
        EXPECT_EQ(undo.err, "");
        EXPECT_TRUE(std::filesystem::exists(files.at("2")));

        const test::CliResult again = cli({"--undo"});
        EXPECT_EQ(again.status, 2);
        EXPECT_EQ(again.err, c.words.nothingToUndo);

        const test::CliResult usage = cli({"-i", "1", "--at", "head"});
        EXPECT_EQ(usage.status, 2);
        EXPECT_EQ(usage.err, c.words.noFiles);

        if (&c.words == &kEnglish) {
            for (const test::CliResult* result : {&dry, &run, &history, &undo, &again, &usage})
                EXPECT_FALSE(HasHan(result->out + result->err)) << result->out << result->err;
        }
    }
}

}  // namespace
}  // namespace qm
