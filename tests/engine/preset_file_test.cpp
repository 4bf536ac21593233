// Presets: the text format (every field of a rule and every choice there is read back as it was
// written; a hand-broken file is refused with its line and changes nothing), the names, and the
// store's files in a real folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>

#include "engine/preset_file.h"
#include "tests/engine/same_rules.h"
#include "tests/platform/temp_folder.h"
#include "tests/platform/unprivileged.h"

namespace qm {
namespace {

using test::SameRules;
using test::TempFolder;

// The step counts are compared with ASSERT first, so the loop below never indexes past the shorter
// list.
void ExpectSame(const RuleSteps& a, const RuleSteps& b) {
    ASSERT_EQ(a.steps.size(), b.steps.size());
    for (size_t i = 0; i < a.steps.size(); ++i)
        EXPECT_TRUE(SameRules(a.steps[i], b.steps[i])) << "step " << i;
    EXPECT_TRUE(SameRules(a.panel, b.panel)) << "panel";
}

// Read in binary so the bytes compared are the file's exact bytes, line ends included.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Each rule differs from the default in other fields, so that a field written under another's
// key or left out shows; together they take every operation, case and conversion, both values
// of each switch, and the texts a line cannot hold as they are.
std::vector<RuleSet> EveryChoice() {
    std::vector<RuleSet> rules;
    const RenameOperation operations[] = {
        RenameOperation::NameTemplate,         RenameOperation::NewExtension,
        RenameOperation::TemplateAndExtension, RenameOperation::ReplaceInName,
        RenameOperation::ReplaceInExtension,   RenameOperation::ReplaceInBoth,
        RenameOperation::InsertAtHead,         RenameOperation::InsertAtTail,
        RenameOperation::InsertAtPosition};
    const wchar_t* texts[] = {
        L"IMG_",
        L" leading and trailing ",
        L"back\\slash \\n not a newline",
        L"line\nbreak\r\ttab",
        L"# not a comment ; = [panel]",
        L"\\u{41} \\x80 \\s",
        L"照片 ÉTÉ 🎉 \u3000全角空白\u3000",
        L"odd \xDC80\xDCFF bytes",
        L"\x01\x1F\x7F\x85 controls",
        L"",
        L"  ",
        L"=",
    };
    // Twelve rules over nine operations: i % 9 gives every operation, and i % 6 gives case and
    // conversion values 0 to 5. Each text field takes the texts at its own offset, so within one
    // rule no two fields share a text. For example, rule 0 has prefix "IMG_", main name " leading
    // and trailing ", empty digits, replace mode on and regex off.
    const int count = 12;
    for (int i = 0; i < count; ++i) {
        RuleSet r;
        r.operation = operations[i % 9];
        r.prefix = texts[i % 12];
        r.mainName = texts[(i + 1) % 12];
        // Digits are empty for every third rule and otherwise the index as text, so rule 4 gets
        // "4".
        r.digits = i % 3 == 0 ? L"" : std::to_wstring(i);
        r.suffix = texts[(i + 2) % 12];
        r.newExtText = texts[(i + 3) % 12];
        r.topText = texts[(i + 4) % 12];
        r.bottomText = texts[(i + 5) % 12];
        r.caseMode = static_cast<CaseMode>(i % 6);
        r.replaceMode = i % 2 == 0;
        r.regex = i % 3 == 1;
        // " 7 " keeps its spaces, so the round trip must not trim a value.
        r.start = i % 4 == 0 ? L"" : L" 7 ";
        r.step = texts[(i + 6) % 12];
        r.perFolder = i % 2 == 1;
        r.conversion = static_cast<CharConversion>(i % 6);
        rules.push_back(r);
    }
    return rules;
}

TEST(PresetFormat, EveryFieldAndChoiceReadsBackAsWritten) {
    // Each preset is formatted and parsed back. A parse error stops that preset and prints the
    // failing line and the whole text.
    const std::vector<RuleSet> rules = EveryChoice();
    // One preset per rule as its panel, and one with all of them as steps.
    std::vector<RuleSteps> presets;
    for (const RuleSet& rule : rules)
        presets.push_back(RuleSteps{{}, rule});
    // The last preset carries all twelve rules as steps with a default panel, to show that steps
    // keep their order and their fields.
    presets.push_back(RuleSteps{rules, RuleSet{}});
    for (size_t i = 0; i < presets.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string text = FormatPreset(presets[i]);
        RuleSteps read;
        const PresetProblem problem = ParsePreset(text, read);
        ASSERT_EQ(problem.error, PresetError::None) << "line " << problem.line << "\n" << text;
        ExpectSame(read, presets[i]);
    }
}

// First the written text must contain each expected line somewhere. Then a hand-edited text must
// parse to the values the test expects.
TEST(PresetFormat, WrittenForPeopleAndReadAsPeopleEditIt) {
    RuleSteps preset;
    preset.steps.emplace_back();
    preset.steps[0].operation = RenameOperation::ReplaceInName;
    preset.steps[0].topText = L"IMG";
    preset.steps[0].bottomText = L"旅行";
    preset.panel.caseMode = CaseMode::AllLower;
    const std::string text = FormatPreset(preset);
    for (const char* line : {"quillmark-preset = 1\n", "\n[step]\noperation = replace-in-name\n",
                             "top-text = IMG\n", "bottom-text = 旅行\n", "[panel]\n",
                             "case = lower\n", "conversion = none\n", "regex = false\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;

    // An editor's byte order mark, CRLF lines, blanks, comments, and keys left out (defaults).
    const std::string edited =
        "\xEF\xBB\xBF; my preset\r\n  quillmark-preset=1  \r\n\r\n[ step ]\r\n"
        "operation=insert-at-position\r\n\ttop-text =  \\s- \r\nbottom-text=3\r\n"
        "# the rest\r\n[panel]\r\ncase = title\r\n";
    RuleSteps read;
    // In the edited text the value "  \s- " is trimmed to "\s-", and the \s escape turns into a
    // space, which gives " -". Its section name "[ step ]" has spaces inside the brackets.
    ASSERT_EQ(ParsePreset(edited, read).error, PresetError::None);
    ASSERT_EQ(read.steps.size(), 1u);
    EXPECT_EQ(read.steps[0].operation, RenameOperation::InsertAtPosition);
    EXPECT_EQ(read.steps[0].topText, L" -");
    EXPECT_EQ(read.steps[0].bottomText, L"3");
    // No key sets digits or replace mode, so these are the defaults: digits "1" and replace mode
    // on.
    EXPECT_EQ(read.steps[0].digits, L"1");
    EXPECT_TRUE(read.steps[0].replaceMode);
    EXPECT_EQ(read.panel.caseMode, CaseMode::Title);
    // The panel names only its case, so its operation keeps the NameTemplate default.
    EXPECT_EQ(read.panel.operation, RenameOperation::NameTemplate);
}

TEST(PresetFormat, BrokenFileRefusedWithItsLineAndNothingLoaded) {
    const std::string head = "quillmark-preset = 1\n[panel]\n";
    struct Case {
        const char* what;
        std::string text;
        PresetError error;
        int line;
        const char* key;
    };
    const Case cases[] = {
        {"empty file", "", PresetError::NoVersion, 1, ""},
        {"no version line", "[panel]\ncase = lower\n", PresetError::NoVersion, 1, ""},
        {"newer version", "# x\nquillmark-preset = 2\n[panel]\n", PresetError::NewerVersion, 2,
         "2"},
        {"missing panel", "quillmark-preset = 1\n[step]\ncase = lower\n", PresetError::NoPanel, 3,
         ""},
        {"two panels", head + "[panel]\n", PresetError::RepeatedPanel, 3, ""},
        {"unknown section", head + "[steps]\n", PresetError::UnknownSection, 3, "steps"},
        {"unclosed section", head + "[step\n", PresetError::BadLine, 3, ""},
        {"key before a section", "quillmark-preset = 1\ncase = lower\n[panel]\n",
         PresetError::OutsideSection, 2, "case"},
        {"line without =", head + "case lower\n", PresetError::BadLine, 3, ""},
        {"unknown key", head + "cases = lower\n", PresetError::UnknownKey, 3, "cases"},
        {"key twice", head + "prefix = a\nprefix = b\n", PresetError::RepeatedKey, 4, "prefix"},
        {"bad operation", head + "operation = rename\n", PresetError::BadValue, 3, "operation"},
        {"bad case", head + "case = LOWER\n", PresetError::BadValue, 3, "case"},
        {"bad conversion", head + "conversion = pinyin!\n", PresetError::BadValue, 3, "conversion"},
        {"bad switch", head + "regex = yes\n", PresetError::BadValue, 3, "regex"},
        {"truncated escape", head + "prefix = IMG\\\n", PresetError::BadEscape, 3, "prefix"},
        {"unknown escape", head + "suffix = a\\qb\n", PresetError::BadEscape, 3, "suffix"},
        {"short byte escape", head + "suffix = \\x8\n", PresetError::BadEscape, 3, "suffix"},
        {"byte escape below 80", head + "suffix = \\x41\n", PresetError::BadEscape, 3, "suffix"},
        {"unclosed code escape", head + "main-name = \\u{41\n", PresetError::BadEscape, 3,
         "main-name"},
        {"empty code escape", head + "main-name = \\u{}\n", PresetError::BadEscape, 3, "main-name"},
        {"not UTF-8", head + "prefix = \xFF\xFE\n", PresetError::NotText, 3, ""},
        {"NUL in a line", head + std::string("prefix = a\0b\n", 13), PresetError::NotText, 3, ""},
        {"escape character in a line", head + "prefix = \x1B[31m\n", PresetError::NotText, 3, ""},
        {"too large", head + "# " + std::string(kMaxPresetBytes, 'x') + "\n", PresetError::TooLarge,
         0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target starts with a marked prefix and one step. After every refusal both are
        // unchanged, so a failed parse writes nothing into it.
        RuleSteps preset;
        preset.panel.prefix = L"kept";
        preset.steps.emplace_back();
        const PresetProblem problem = ParsePreset(c.text, preset);
        EXPECT_EQ(problem.error, c.error);
        EXPECT_EQ(problem.line, c.line);
        EXPECT_EQ(problem.key, c.key);
        EXPECT_EQ(preset.panel.prefix, L"kept");
        EXPECT_EQ(preset.steps.size(), 1u);
    }

    std::string many = "quillmark-preset = 1\n";
    for (size_t i = 0; i <= kMaxPresetSteps; ++i)
        many += "[step]\n";
    RuleSteps preset;
    const PresetProblem problem = ParsePreset(many + "[panel]\n", preset);
    EXPECT_EQ(problem.error, PresetError::TooManySteps);
    EXPECT_EQ(problem.line, static_cast<int>(kMaxPresetSteps) + 2);
}

TEST(PresetNames, AnyTextThatMakesOneFileName) {
    struct Case {
        std::string name;
        PresetNameError error;
    };
    // A name is a file name without its ".ini", so its length is counted in characters and in
    // bytes. A byte that is not UTF-8 is reported as Control.
    const Case cases[] = {
        {"Trip", PresetNameError::None},
        {"旅行 2024 (copy) #1", PresetNameError::None},
        {".hidden", PresetNameError::None},
        {"...", PresetNameError::None},
        {std::string(100, 'a'), PresetNameError::None},
        {"", PresetNameError::Empty},
        {".", PresetNameError::Dots},
        {"..", PresetNameError::Dots},
        {"a/b", PresetNameError::Slash},
        {"../x", PresetNameError::Slash},
        {std::string("a\0b", 3), PresetNameError::Control},
        {"a\nb", PresetNameError::Control},
        {"tab\t", PresetNameError::Control},
        {"\xFF", PresetNameError::Control},
        {std::string(101, 'a'), PresetNameError::TooLong},
        // 100 characters, but 300 bytes: the file name would not fit.
        {[] {
             // 100 characters of three bytes each make 300 bytes, over the limit even though the
             // character count is allowed.
             std::string name;
             for (int i = 0; i < 100; ++i)
                 name += "照";
             return name;
         }(),
         PresetNameError::TooLong},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckPresetName(c.name), c.error) << c.name;
}

TEST(PresetFolder, UnderTheConfigHome) {
    // Restores a variable of the environment at the end of the test.
    struct Saved {
        // Holds the variable's value from construction. An unset variable stays empty, so the
        // destructor unsets it again rather than setting an empty value.
        const char* name;
        std::optional<std::string> value;
        explicit Saved(const char* n) : name(n) {
            if (const char* v = getenv(n))
                value = v;
        }
        // Sets the saved value back or unsets the variable, so later tests see the environment as
        // it was.
        ~Saved() { value ? setenv(name, value->c_str(), 1) : unsetenv(name); }
    } config("XDG_CONFIG_HOME"), home("HOME");
    setenv("HOME", "/home/someone", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/qm-config/", 1);
    // The trailing slash of XDG_CONFIG_HOME is not doubled in the result.
    EXPECT_EQ(DefaultPresetFolder(), "/tmp/qm-config/Quillmark/presets/");
    // A relative one is ignored, as the XDG rules say.
    setenv("XDG_CONFIG_HOME", "relative", 1);
    // A relative XDG_CONFIG_HOME falls back to HOME with ".config" added.
    EXPECT_EQ(DefaultPresetFolder(), "/home/someone/.config/Quillmark/presets/");
}

TEST(PresetStore, SaveListLoadRenameRemove) {
    TempFolder temp;
    // The store's folder does not exist yet; list() on it gives nothing rather than an error.
    const PresetStore store(temp.at("config/Quillmark/presets"));
    EXPECT_TRUE(store.list().empty());
    RuleSteps first;
    first.panel.operation = RenameOperation::ReplaceInBoth;
    first.panel.topText = L"a";
    RuleSteps second;
    second.steps.resize(2);
    second.panel.caseMode = CaseMode::AllUpper;

    // The folder is made with its parents at the first save.
    ASSERT_TRUE(store.save("Trip 10", first).ok());
    ASSERT_TRUE(store.save("Trip 9", second).ok());
    ASSERT_TRUE(store.save("照片", first).ok());
    // A preset's file is its name with ".ini" added, inside the store's folder.
    EXPECT_EQ(store.pathOf("Trip 9"), temp.at("config/Quillmark/presets/Trip 9.ini"));
    // Other files of the folder are not presets.
    temp.file("config/Quillmark/presets/notes.txt");
    // A hidden ".tmp" file shaped like a save's temporary file must not appear in the list.
    temp.file("config/Quillmark/presets/.quillmark-preset-1-1.tmp");
    // The list is in natural order: "Trip 9" comes before "Trip 10", and the non-ASCII name comes
    // last.
    EXPECT_EQ(store.list(), (std::vector<std::string>{"Trip 9", "Trip 10", "照片"}));

    RuleSteps read;
    ASSERT_TRUE(store.load("Trip 9", read).ok());
    ExpectSame(read, second);
    // Saving again under a name replaces the preset.
    ASSERT_TRUE(store.save("Trip 9", first).ok());
    ASSERT_TRUE(store.load("Trip 9", read).ok());
    ExpectSame(read, first);

    // A rename never replaces another preset.
    EXPECT_EQ(store.rename("Trip 9", "照片").error, PresetStoreError::Exists);
    EXPECT_EQ(store.rename("absent", "new").error, PresetStoreError::NotFound);
    EXPECT_EQ(store.rename("Trip 9", "a/b").nameError, PresetNameError::Slash);
    ASSERT_TRUE(store.rename("Trip 9", "Holiday").ok());
    EXPECT_EQ(store.list(), (std::vector<std::string>{"Holiday", "Trip 10", "照片"}));

    ASSERT_TRUE(store.remove("Holiday").ok());
    EXPECT_EQ(store.remove("Holiday").error, PresetStoreError::NotFound);
    EXPECT_EQ(store.load("Holiday", read).error, PresetStoreError::NotFound);
    // A name with slashes is refused as BadName before any lookup, so it never reaches a path
    // outside the folder.
    EXPECT_EQ(store.load("../../x", read).error, PresetStoreError::BadName);
    EXPECT_EQ(store.list(), (std::vector<std::string>{"Trip 10", "照片"}));
}

TEST(PresetStore, DamagedFileNamesItsLineAndLoadsNothing) {
    TempFolder temp;
    const PresetStore store(temp.path());
    temp.file("Broken.ini", "quillmark-preset = 1\n[panel]\ncase = lower\ncase = upper\n");
    RuleSteps preset;
    preset.panel.prefix = L"kept";
    const PresetOutcome outcome = store.load("Broken", preset);
    EXPECT_EQ(outcome.error, PresetStoreError::Damaged);
    EXPECT_EQ(outcome.problem.error, PresetError::RepeatedKey);
    EXPECT_EQ(outcome.problem.line, 4);
    EXPECT_EQ(outcome.path, temp.at("Broken.ini"));
    // The damaged file changes nothing in the target preset.
    EXPECT_EQ(preset.panel.prefix, L"kept");

    // Something other than a file under a preset's name is not read.
    ASSERT_EQ(mkfifo(temp.at("Pipe.ini").c_str(), 0600), 0);
    // A FIFO under a preset's name is refused as NotAFile rather than read.
    EXPECT_EQ(store.load("Pipe", preset).problem.error, PresetError::NotAFile);
}

TEST(PresetStore, FailedSaveLeavesTheOldPresetWhole) {
    TempFolder temp;
    const std::string folder = temp.at("presets");
    const PresetStore store(folder);
    RuleSteps old;
    old.panel.prefix = L"old";
    ASSERT_TRUE(store.save("Trip", old).ok());
    const std::string before = ReadAll(store.pathOf("Trip"));

    // The folder takes no new file: the save's temporary file cannot be made.
    ASSERT_EQ(chmod(temp.path().c_str(), 0755), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    RuleSteps changed;
    changed.panel.prefix = L"new";
    PresetOutcome outcome;
    {
        // The save runs inside this scope so it is made under another identity if one can be had.
        test::UnprivilegedFileAccess unprivileged;
        // Root ignores the folder's mode. With no other identity the test cannot fail the save, so
        // it writes access back before skipping.
        if (!unprivileged.active() && geteuid() == 0) {
            chmod(folder.c_str(), 0755);
            GTEST_SKIP() << "root writes into a read-only folder and no other identity is had";
        }
        outcome = store.save("Trip", changed);
    }
    // Mode is restored before any check, so a failing ASSERT cannot leave the folder read-only.
    ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
    EXPECT_EQ(outcome.error, PresetStoreError::Failed);
    EXPECT_NE(outcome.systemError, 0);
    // The old file's bytes are unchanged, and no temporary file is left in the list.
    EXPECT_EQ(ReadAll(store.pathOf("Trip")), before);
    EXPECT_EQ(store.list(), std::vector<std::string>{"Trip"});
    RuleSteps read;
    ASSERT_TRUE(store.load("Trip", read).ok());
    EXPECT_EQ(read.panel.prefix, L"old");
}

}  // namespace
}  // namespace qm
