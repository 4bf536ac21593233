// The preview's side of regular expressions and of numbering from a start by a step: rules that
// cannot be used leave every name as it was and say why, a runaway pattern cannot stall the
// preview, and a list previewed in two parts numbers and replaces as in one.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/refresh_preview.h"
#include "engine/regex_replace.h"
#include "tests/engine/test_support.h"

namespace qm {
namespace {

using test::ShownNewNames;
using Names = std::vector<std::wstring>;

const Names kFiles = {L"/p/IMG_1.jpg", L"/p/note.txt", L"/q/IMG_2.png", L"/q/x"};
const Names kUnchanged = {L"IMG_1.jpg", L"note.txt", L"IMG_2.png", L"x"};

void AddAll(CAdapterFileList& list, const Names& paths) {
    for (const std::wstring& path : paths)
        list.AddEntry(path);
}

TEST(RegexNumberingPreview, RulesThatCannotBeUsedLeaveEveryNameAndSayWhy) {
    struct Case {
        const char* label;
        RuleSet rules;
        const char* message;  // PCRE2's, for a regex
        size_t offset;
        bool inReplacement;
        NumberingError numbering;
    };
    const auto regex = [](std::wstring pattern, std::wstring replacement) {
        RuleSet rules;
        rules.operation = RenameOperation::ReplaceInBoth;
        rules.topText = std::move(pattern);
        rules.bottomText = std::move(replacement);
        rules.regex = true;
        // Names without a match would otherwise change case: they must not.
        rules.caseMode = CaseMode::AllUpper;
        return rules;
    };
    const auto numbering = [](std::wstring start, std::wstring step) {
        RuleSet rules;
        rules.prefix = L"n";
        rules.start = std::move(start);
        rules.step = std::move(step);
        return rules;
    };
    const Case cases[] = {
        {"unclosed group", regex(L"IMG_(\\d", L"x"), "missing closing parenthesis", 7, false,
         NumberingError::None},
        {"position in characters", regex(L"文件[", L""),
         "missing terminating ] for character class", 3, false, NumberingError::None},
        {"unknown group", regex(L"IMG", L"a$2"), "unknown substring", 3, true,
         NumberingError::None},
        {"negative start", numbering(L"-1", L""), "", 0, false, NumberingError::Start},
        {"huge start", numbering(L"1000000000", L""), "", 0, false, NumberingError::Start},
        {"zero step", numbering(L"", L"0"), "", 0, false, NumberingError::Step},
        {"step not a number", numbering(L"3", L"2.5"), "", 0, false, NumberingError::Step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CAdapterFileList list;
        AddAll(list, kFiles);
        SettleAddedEntries(list, c.rules);
        EXPECT_EQ(ShownNewNames(list), kUnchanged);
        const PreviewProblems& problems = list.previewProblems();
        EXPECT_EQ(problems.regexError.message, c.message);
        EXPECT_EQ(problems.regexError.offset, c.offset);
        EXPECT_EQ(problems.regexError.inReplacement, c.inReplacement);
        EXPECT_EQ(problems.numbering, c.numbering);
        // The next keystroke that mends the rule clears the report.
        RefreshPreview(list, RuleSet());
        EXPECT_FALSE(problems.leaveAllUnchanged());
    }
}

TEST(RegexNumberingPreview, NumbersTakeStartAndStepAndGrowPastTheirWidth) {
    RuleSet rules;
    rules.prefix = L"n";
    rules.digits = L"2";
    rules.start = L" 7 ";
    rules.step = L"999999999";
    CAdapterFileList list;
    AddAll(list, kFiles);
    SettleAddedEntries(list, rules);
    EXPECT_EQ(ShownNewNames(list),
              (Names{L"n07.jpg", L"n1000000006.txt", L"n2000000005.png", L"n3000000004"}));
}

// A replacement of groups and text is expanded by the engine itself: it gives what PCRE2's own
// substitution gives, empty matches and undecodable bytes included.
TEST(RegexNumberingPreview, OwnExpansionGivesWhatPcre2Gives) {
    const struct {
        const char* pattern;
        const char* replacement;
        const char* subject;
        bool ownExpansion;
    } cases[] = {
        {"IMG_(\\d+)", "photo_$1", "IMG_0042", true},
        {"x*", "-", "xyz", true},
        {"^", "new_", "abc", true},
        {"$", "~", "abc", true},
        {"(a)|(b)", "[$1${2}]", "abcab", true},
        {"(?<w>\\w+)", "${w}!$$", "hi there", true},
        {"文(.)", "[$1]", "中文文件", true},
        {"b", "B",
         "a\xFF\x80"
         "b\xC3",
         true},
        {"(?=b)|", "^",
         "a\xFF"
         "b\xE4\xB8",
         true},
        {"(\\d)(\\d)", "${2}$1", "1234", true},
        {"a", "$10", "aa", false},
        {"a", "${x}", "aa", false},
        {"(a)", "\\U$1", "aa", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " → " + c.replacement);
        const RegexReplace own(c.pattern, c.replacement);
        const RegexReplace pcre2(c.pattern, c.replacement, false);
        ASSERT_TRUE(own.valid());
        EXPECT_EQ(own.expandsItself(), c.ownExpansion);
        std::string ownText = c.subject, pcre2Text = c.subject;
        RegexWork ownWork, pcre2Work;
        RegexError ownError, pcre2Error;
        EXPECT_EQ(own.apply(ownText, ownWork, ownError),
                  pcre2.apply(pcre2Text, pcre2Work, pcre2Error));
        EXPECT_EQ(ownText, pcre2Text);
        EXPECT_EQ(ownError.message, pcre2Error.message);
    }
}

// Thousands of names on which matching runs away: each stops at the limit, stays as it was and
// is counted, and the preview ends (the light limit, then giving up, bound its cost; without
// them this test would run for minutes).
TEST(RegexNumberingPreview, RunawayPatternOnManyLongNamesEnds) {
    CAdapterFileList list;
    const std::wstring stem = std::wstring(120, L'a') + L"!b";
    for (int i = 0; i < 3000; ++i)
        list.AddEntry(L"/p/" + std::to_wstring(i) + stem);
    RuleSet rules;
    rules.operation = RenameOperation::ReplaceInName;
    rules.topText = L"(a+)+b";
    rules.bottomText = L"X";
    rules.regex = true;
    SettleAddedEntries(list, rules);
    EXPECT_EQ(list.previewProblems().regexLimitNames, 3000u);
    EXPECT_FALSE(list.previewProblems().leaveAllUnchanged());
    EXPECT_EQ(list.textsOf(2999).newName, L"2999" + stem);
}

// The second part of a preview in two numbers on from the first, per folder too, and replaces
// with its own match data.
TEST(RegexNumberingPreview, TwoPartsGiveTheNamesOfOne) {
    Names paths;
    for (int i = 0; i < 400; ++i)
        paths.push_back(L"/f" + std::to_wstring(i % 3) + L"/IMG_" + std::to_wstring(i) + L".jpg");
    RuleSet perFolder;
    perFolder.mainName = L"n";
    perFolder.start = L"5";
    perFolder.step = L"2";
    perFolder.perFolder = true;
    RuleSet stepped = perFolder;
    stepped.perFolder = false;
    RuleSet regex;
    regex.operation = RenameOperation::ReplaceInName;
    regex.topText = L"IMG_(\\d)(\\d*)";
    regex.bottomText = L"${2}_\\l$1";
    regex.regex = true;
    for (const RuleSet& rules : {perFolder, stepped, regex}) {
        CAdapterFileList one, two;
        AddAll(one, paths);
        AddAll(two, paths);
        one.setPreviewSplitFrom(SIZE_MAX);
        two.setPreviewSplitFrom(1);
        SettleAddedEntries(one, rules);
        SettleAddedEntries(two, rules);
        EXPECT_EQ(ShownNewNames(two), ShownNewNames(one));
    }
    CAdapterFileList list;
    AddAll(list, paths);
    list.setPreviewSplitFrom(1);
    SettleAddedEntries(list, perFolder);
    // Entry 399 is the 134th of folder f0: 5 + 2 * 133.
    EXPECT_EQ(list.textsOf(399).newName, L"n271");
}

}  // namespace
}  // namespace qm
