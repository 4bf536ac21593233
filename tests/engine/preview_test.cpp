/*
 * Tests the rename preview. Paths go into a CAdapterFileList, rules are applied with
 * SettleAddedEntries or RefreshPreview, and the results are read back with ShownNewNames or
 * textsOf. Parameterised cases cover each operation, case mode, insert position, and undecodable
 * bytes shown as U+DC80 to U+DCFF. Further tests cover number width, renumbering after a removal,
 * the busy flag, and ParseLeadingInteger across locales. The last two tests check that one refresh
 * equals StepwisePreview and that a preview split over two threads equals one on a single thread.
 */
#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/refresh_preview.h"
#include "platform/file_name_text.h"
#include "tests/engine/stepwise_preview.h"
#include "tests/engine/test_support.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

using test::CountingObserver;
using test::FlagHost;
using test::ShownNewNames;

using Names = std::vector<std::wstring>;

// Files named f0.txt, f1.txt ... as many as asked.
Names numberedFiles(int count) {
    Names files;
    for (int i = 0; i < count; ++i)
        files.push_back(L"f" + std::to_wstring(i) + L".txt");
    return files;
}

// The list takes full paths, so each file is put under "/pics/". Only the new names shown are
// returned.
Names preview(const Names& files, const RuleSet& rules) {
    CAdapterFileList list;
    for (const std::wstring& file : files)
        list.AddEntry(L"/pics/" + file);
    SettleAddedEntries(list, rules);
    return ShownNewNames(list);
}

// The rules are a function that edits a default RuleSet, so each case states only the fields it
// changes.
struct PreviewCase {
    const char* label;
    Names files;
    std::function<void(RuleSet&)> rules;
    Names expected;
};

// Google Test prints a failing parameter through this, so the label is shown rather than the
// struct's bytes.
void PrintTo(const PreviewCase& c, std::ostream* out) {
    *out << c.label;
}

class Preview : public ::testing::TestWithParam<PreviewCase> {};

TEST_P(Preview, GivesTheExpectedNames) {
    const PreviewCase& c = GetParam();
    RuleSet rules;
    c.rules(rules);
    EXPECT_EQ(preview(c.files, rules), c.expected);
}

// With the panel untouched, each name becomes its row number and keeps its extension; "c" has none
// and becomes "2".
const PreviewCase kCases[] = {
    {"untouched_panel", {L"a.txt", L"b.jpg", L"c"}, [](RuleSet&) {}, {L"0.txt", L"1.jpg", L"2"}},
    {"prefix_suffix_width_2",
     {L"a.txt", L"b.txt"},
     [](RuleSet& r) {
         r.prefix = L"IMG_";
         r.suffix = L"_x";
         // Width "2" pads the numbers 0 and 1 to "00" and "01".
         r.digits = L"2";
     },
     {L"IMG_00_x.txt", L"IMG_01_x.txt"}},
    {"main_name_between",
     {L"a.txt"},
     [](RuleSet& r) {
         r.prefix = L"p";
         r.mainName = L"m";
     },
     {L"pm0.txt"}},
    {"new_extension_empty",
     {L"a.txt", L"b"},
     [](RuleSet& r) { r.operation = RenameOperation::NewExtension; },
     {L"a", L"b"}},
    {"new_extension_plain",
     {L"a.txt", L"b"},
     [](RuleSet& r) {
         r.operation = RenameOperation::NewExtension;
         r.newExtText = L"jpg";
     },
     {L"a.jpg", L"b.jpg"}},
    {"new_extension_with_dot",
     {L"a.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::NewExtension;
         // A leading dot is kept as typed, so ".jpg" gives "a..jpg".
         r.newExtText = L".jpg";
     },
     {L"a..jpg"}},
    {"template_and_extension",
     {L"a.txt", L"b.png"},
     [](RuleSet& r) {
         r.operation = RenameOperation::TemplateAndExtension;
         r.prefix = L"x";
         r.newExtText = L"md";
     },
     {L"x0.md", L"x1.md"}},
    {"empty_find_changes_nothing",
     {L"a.b.txt", L"c"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInBoth;
         // With an empty search text nothing is replaced, whatever the replacement.
         r.bottomText = L"zzz";
     },
     {L"a.b.txt", L"c"}},
    {"find_dot_in_both_removes_every_dot",
     {L"a.b.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInBoth;
         // Name and extension are searched apart. "a.b" loses its dot, and the extension's dot
         // goes as well, which gives "abtxt".
         r.topText = L".";
     },
     {L"abtxt"}},
    {"find_across_the_dot_matches_nothing",
     {L"name.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInBoth;
         // "e.t" spans the name and the extension, and since each is searched on its own, it
         // matches neither.
         r.topText = L"e.t";
         r.bottomText = L"_";
     },
     {L"name.txt"}},
    {"replace_without_overlap_or_rescan",
     {L"aaa.x", L"ab.aa"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInName;
         r.topText = L"a";
         // Matches are taken left to right and the inserted text is not searched again, so "aaa"
         // becomes six a's and not an endless growth.
         r.bottomText = L"aa";
     },
     {L"aaaaaa.x", L"aab.aa"}},
    {"replace_is_case_sensitive",
     {L"Aa.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInName;
         r.topText = L"a";
         r.bottomText = L"b";
     },
     {L"Ab.txt"}},
    {"replace_in_extension_only",
     {L"jpeg.jpeg"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInExtension;
         r.topText = L"jpeg";
         r.bottomText = L"jpg";
     },
     {L"jpeg.jpg"}},
    {"insert_at_head",
     {L"ab.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtHead;
         r.topText = L"X_";
         // Insert at head ignores the position in the bottom text.
         r.bottomText = L"2";  // the position field is not used by the head choice
     },
     {L"X_ab.txt"}},
    {"insert_at_tail",
     {L"ab.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtTail;
         r.topText = L"_X";
     },
     {L"ab_X.txt"}},
    {"insert_at_position_2",
     {L"ab.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtPosition;
         r.topText = L"X";
         // Position 2 inserts after the first character: "ab" becomes "aXb".
         r.bottomText = L"2";
     },
     {L"aXb.txt"}},
    {"insert_past_the_end_appends",
     {L"ab.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtPosition;
         r.topText = L"X";
         // A position past the end, 5 for the two-character "ab", appends.
         r.bottomText = L"5";
     },
     {L"abX.txt"}},
    {"insert_at_position_0_does_nothing",
     {L"ab.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtPosition;
         r.topText = L"X";
         r.bottomText = L"0";
     },
     {L"ab.txt"}},
    {"insert_with_empty_position_does_nothing",
     {L"ab.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtPosition;
         r.topText = L"X";
     },
     {L"ab.txt"}},
    {"insert_at_negative_position_goes_to_head",
     {L"ab.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtPosition;
         r.topText = L"X";
         r.bottomText = L"-4";
     },
     {L"Xab.txt"}},
    {"insert_at_the_smallest_int_goes_to_head",
     {L"ab.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtPosition;
         r.topText = L"X";
         // ParseLeadingInteger holds this at the smallest int, and the next case's value is
         // clamped there too. Any negative position goes to the head.
         r.bottomText = L"-2147483648";
     },
     {L"Xab.txt"}},
    {"insert_below_the_int_range_goes_to_head",
     {L"ab.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtPosition;
         r.topText = L"X";
         r.bottomText = L"-99999999999";
     },
     {L"Xab.txt"}},
    {"first_upper_touches_only_a_to_z",
     {L"\u00E1bc.txt", L"1abc.txt", L"abc.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInName;
         r.caseMode = CaseMode::FirstUpper;
     },
     {L"\u00E1bc.txt", L"1abc.txt", L"Abc.txt"}},
    {"first_upper_on_the_extension",
     {L"abc.txt", L"noext"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInExtension;
         r.caseMode = CaseMode::FirstUpper;
     },
     {L"abc.Txt", L"noext"}},
    {"first_lower",
     {L"ABC.TXT"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInBoth;
         r.caseMode = CaseMode::FirstLower;
     },
     {L"aBC.tXT"}},
    {"all_upper_with_new_extension_touches_the_extension",
     {L"abc.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::NewExtension;
         r.newExtText = L"md";
         r.caseMode = CaseMode::AllUpper;
     },
     {L"abc.MD"}},
    {"all_upper_with_replace_in_name_touches_the_name",
     {L"abc.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInName;
         r.caseMode = CaseMode::AllUpper;
     },
     {L"ABC.txt"}},
    {"all_lower_on_both",
     {L"\u00C1BC.TXT"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInBoth;
         r.caseMode = CaseMode::AllLower;
     },
     {L"\u00E1bc.txt"}},
    {"trailing_spaces_go_leading_spaces_stay",
     {L"  a x.tx"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInBoth;
         r.topText = L"x";
     },
     {L"  a.t"}},
    {"escaped_bytes_survive_edits",
     {L"a\xDCFF"
      L"b.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtHead;
         r.topText = L"X";
         // The head insert and upper case change the letters, while the U+DCFF unit comes through
         // unchanged between them.
         r.caseMode = CaseMode::AllUpper;
     },
     {L"XA\xDCFF"
      L"B.txt"}},
    // Names are edited as bytes, but positions and matches are those of the characters shown.
    {"an_escaped_byte_never_matches_inside_a_character",
     {L"caf\u00e9.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInName;
         // Matching is over the characters shown. The lone-byte unit U+DCA9 does not match the
         // last byte inside "é", so the name stays as it was.
         r.topText = L"\xDCA9";  // the last byte of é, as an undecodable byte shows
         r.bottomText = L"x";
     },
     {L"caf\u00e9.txt"}},
    {"an_escaped_byte_matches_itself",
     {L"a\xDCC3"
      L"b.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInName;
         r.topText = L"\xDCC3";
         r.bottomText = L"\u00e9";
     },
     {L"a\u00e9"
      L"b.txt"}},
    {"insert_position_counts_an_odd_byte_and_a_cjk_character_as_one_each",
     {L"\u7167\xDCFF"
      L"b.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtPosition;
         r.topText = L"-";
         // Position 3 counts the CJK character and the odd byte as one each, so "-" goes before
         // "b".
         r.bottomText = L"3";
     },
     {L"\u7167\xDCFF-b.txt"}},
    {"first_upper_of_an_extension_after_a_multibyte_character",
     {L"n.\u00e9a"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInExtension;
         r.topText = L".";
         r.bottomText = L"";
         r.caseMode = CaseMode::FirstUpper;
     },
     {L"n\u00e9A"}},
    {"all_upper_maps_letters_and_keeps_odd_bytes",
     {L"\u00e9\xDCFF\u7167.txt"},
     [](RuleSet& r) {
         r.operation = RenameOperation::ReplaceInBoth;
         r.topText = L"zz";
         r.caseMode = CaseMode::AllUpper;
     },
     {L"\u00c9\xDCFF\u7167.TXT"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Preview, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Sequence numbers for a width: count files previewed with the given digits text.
Names numbers(int count, const wchar_t* digits) {
    RuleSet rules;
    rules.digits = digits;
    Names names = preview(numberedFiles(count), rules);
    for (std::wstring& name : names)
        name.resize(name.size() - 4);  // drop ".txt"
    return names;
}

TEST(PreviewNumbers, FollowTheWidth) {
    Names width3 = numbers(12, L"3");
    EXPECT_EQ(width3.front(), L"000");
    EXPECT_EQ(width3.back(), L"011");

    Names width1 = numbers(12, L"1");
    EXPECT_EQ(width1[9], L"9");
    EXPECT_EQ(width1[10], L"10");
    EXPECT_EQ(width1[11], L"11");

    // Width 2 pads up to 99. From 100 on the numbers simply grow, with no truncation.
    Names width2 = numbers(150, L"2");
    EXPECT_EQ(width2[0], L"00");
    EXPECT_EQ(width2[99], L"99");
    EXPECT_EQ(width2[100], L"100");
    EXPECT_EQ(width2[149], L"149");

    // An empty, zero, negative or non-numeric width acts as width 1.
    for (const wchar_t* asWidth1 : {L"", L"0", L"-3", L"abc"})
        EXPECT_EQ(numbers(12, asWidth1), width1) << asWidth1;
    // " +2x" is read as 2, skipping the blank and the sign and stopping at "x".
    EXPECT_EQ(numbers(1, L" +2x").front(), L"00") << "read like atoi";
}

TEST(PreviewNumbers, AHugeWidthIsCapped) {
    // A width of 999999999 is capped. The second file's number comes out as 255 zeros followed by
    // "1".
    const Names names = numbers(2, L"999999999");
    EXPECT_EQ(names[1], std::wstring(255, L'0') + L"1");
}

TEST(Preview, RemovingARowRenumbersAtTheNextRefresh) {
    CAdapterFileList list;
    test::RecordingListener listener;
    list.setListener(&listener);
    for (const wchar_t* file : {L"/p/a.txt", L"/p/b.txt", L"/p/c.txt"})
        list.AddEntry(file);
    RuleSet rules;
    SettleAddedEntries(list, rules);
    // b and c keep the numbers 1 and 2 until RefreshPreview runs, which numbers them again from 0.
    ASSERT_TRUE(list.RemoveAt(0));
    RefreshPreview(list, rules);
    EXPECT_EQ(ShownNewNames(list), (Names{L"0.txt", L"1.txt"}));
}

TEST(Preview, ChangesNothingDuringARunButStillRedraws) {
    FlagHost host;
    CountingObserver observer;
    CAdapterFileList list;
    list.setHost(&host);
    list.registerObserver(&observer);
    list.AddEntry(L"/p/a.txt");
    RuleSet rules;
    SettleAddedEntries(list, rules);
    const int before = observer.changes;

    // While the host reports busy, each of the nine refreshes below leaves the names alone but
    // still signals the observer once.
    host.busyFlag = true;
    for (RenameOperation operation :
         {RenameOperation::NameTemplate, RenameOperation::NewExtension,
          RenameOperation::TemplateAndExtension, RenameOperation::ReplaceInName,
          RenameOperation::ReplaceInExtension, RenameOperation::ReplaceInBoth,
          RenameOperation::InsertAtHead, RenameOperation::InsertAtTail,
          RenameOperation::InsertAtPosition}) {
        RuleSet changed;
        changed.operation = operation;
        changed.prefix = changed.newExtText = changed.topText = L"x   ";
        changed.bottomText = L"1";
        changed.caseMode = CaseMode::AllUpper;
        RefreshPreview(list, changed);
    }
    // The rename states are cleared, and the name is still "0.txt" from before the busy period.
    list.ClearRenameStates();
    EXPECT_EQ(ShownNewNames(list), (Names{L"0.txt"}));
    EXPECT_EQ(observer.changes, before + 9);
}

TEST(RuleSet, ParsesLeadingIntegersLikeAtoi) {
    struct Case {
        const wchar_t* text;
        int value;
    };
    // Values outside int are clamped to its limits. The fullwidth digit U+FF11 is not a digit
    // here, so it reads as 0.
    const Case cases[] = {
        {L"", 0},
        {L"12", 12},
        {L"  7", 7},
        {L"+3", 3},
        {L"-3", -3},
        {L"4x5", 4},
        {L"x45", 0},
        {L"\t 9 ", 9},
        {L"99999999999", 2147483647},
        {L"-99999999999", -2147483647 - 1},
        {L"\uFF11", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseLeadingInteger(c.text), c.value) << c.text;
}

// Under a UTF-8 locale the wide classification calls U+3000 and U+2000 to U+200A blanks; a
// number field must read the same in every locale, so only the "C" blanks are skipped.
TEST(RuleSet, ReadsNumbersWithTheCBlanksInEveryLocale) {
    // Copied into a string, because later setlocale calls may overwrite the text the returned
    // pointer shows. The locale is restored at the end.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char* locale : {"C", "C.UTF-8"}) {
        // A locale the system lacks is skipped rather than failed.
        if (std::setlocale(LC_ALL, locale) == nullptr)
            continue;
        SCOPED_TRACE(locale);
        for (const wchar_t* blank : {L" ", L"\t", L"\n", L"\v", L"\f", L"\r"})
            EXPECT_EQ(ParseLeadingInteger(std::wstring(blank) + L"5"), 5);
        for (const wchar_t* other : {L"\u3000", L"\u2000", L"\u2005", L"\u200A", L"\u00A0"})
            EXPECT_EQ(ParseLeadingInteger(std::wstring(other) + L"5"), 0);
    }
    std::setlocale(LC_ALL, before.c_str());
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

TEST(Preview, OnePassGivesWhatTheStepsGiveOneAfterAnother) {
    const wchar_t* files[] = {
        L"/p/a.txt",  L"/p/Name With Spaces .jpg", L"/p/.profile",  L"/p/noext",
        L"/p/x.y.z",  L"/p/\u00E9t\u00E9.JPG",     L"/p/odd\xDCFF", L"/p/  lead.t x",
        L"/p/aaa.aaa"};
    const wchar_t* texts[] = {L"", L"a", L".", L" ", L"xy ", L"\u00E9"};
    const wchar_t* positions[] = {L"", L"0", L"1", L"3", L"99", L"-2"};
    // 9 operations, 5 case modes, 6 texts and 6 positions make 1620 rule sets, each checked on
    // every file. The text fills prefix, new extension and search text; the position fills digits
    // and bottom text.
    for (int op = 0; op <= static_cast<int>(RenameOperation::InsertAtPosition); ++op) {
        for (int mode = 0; mode <= 4; ++mode) {
            for (const wchar_t* top : texts) {
                for (const wchar_t* bottom : positions) {
                    RuleSet rules;
                    rules.operation = static_cast<RenameOperation>(op);
                    rules.caseMode = static_cast<CaseMode>(mode);
                    rules.prefix = top;
                    rules.suffix = L"s ";
                    rules.digits = bottom;
                    rules.newExtText = top;
                    rules.topText = top;
                    rules.bottomText = bottom;
                    // The two lists are built from the same paths. One goes through the stepwise
                    // helper and the other through a single RefreshPreview.
                    CAdapterFileList steps, onePass;
                    for (const wchar_t* file : files) {
                        steps.AddEntry(file);
                        onePass.AddEntry(file);
                    }
                    test::StepwisePreview(steps, rules);
                    RefreshPreview(onePass, rules);
                    for (int i = 0; i < steps.count(); ++i) {
                        // ASSERT stops at the first difference and prints the operation, mode,
                        // text and position that produced it.
                        ASSERT_EQ(onePass.textsOf(i).newName, steps.textsOf(i).newName)
                            << op << " " << mode << " " << top << " " << bottom;
                        ASSERT_EQ(onePass.textsOf(i).newExt, steps.textsOf(i).newExt)
                            << op << " " << mode << " " << top << " " << bottom;
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace qm

namespace qm {
namespace {

// A large list is previewed in two halves on two threads, the second counting on from where
// the first ends, and its conflict check looks targets up across both halves. Each rule below
// gives, split, exactly the names and states it gives on one thread: cycles and duplicates
// across the halves, numbers that grow a digit at the split, a file on disk in the way.
TEST(Preview, InTwoPartsGivesWhatOnePartGives) {
    test::TempFolder folder;
    const std::wstring path = FileNameToWide(folder.path());
    // Real files are used because the conflict check also looks on disk. The unlisted g150.txt
    // blocks only f150.txt's rename to g150.txt, which exists only in the 201-file list, as
    // conflictsFrom 151 states.
    folder.file("g150.txt");  // not listed: in the way of a target
    struct Rule {
        const char* label;
        // The rule meets conflicts exactly when the list holds at least this many files. INT_MAX
        // means never at either size.
        int conflictsFrom;  // the smallest list in which the rule meets conflicts
        std::function<void(RuleSet&)> change;
    };
    const Rule rules[] = {
        {"a permutation, numbered", INT_MAX, [](RuleSet& r) { r.prefix = L"f"; }},
        {"numbers growing a digit at the split", INT_MAX,
         [](RuleSet& r) { r.prefix = L"f", r.digits = L"2"; }},
        {"numbers of width 3", INT_MAX, [](RuleSet& r) { r.digits = L"3"; }},
        {"upper case", INT_MAX,
         [](RuleSet& r) {
             r.operation = RenameOperation::ReplaceInExtension;
             r.caseMode = CaseMode::AllUpper;
         }},
        {"duplicates across the halves", 1,
         [](RuleSet& r) {
             r.operation = RenameOperation::ReplaceInName;
             // Removing "0" turns f10.txt into f1.txt, the name f1.txt keeps, so the names clash.
             r.topText = L"0";
         }},
        {"a file in the way", 151,
         [](RuleSet& r) {
             r.operation = RenameOperation::ReplaceInName;
             r.topText = L"f";
             r.bottomText = L"g";
         }},
    };
    // 21 and 201 files are used, so with width 2 the split falls where numbers pass 99 only in the
    // larger list.
    for (const int count : {21, 201}) {
        CAdapterFileList onePart, twoParts;
        // Listed from the last: numbered from 0, they trade names in cycles.
        for (int i = count - 1; i >= 0; --i) {
            const std::string name = "f" + std::to_string(i) + ".txt";
            folder.file(name);
            onePart.AddEntry(path + L"/" + FileNameToWide(name));
            twoParts.AddEntry(path + L"/" + FileNameToWide(name));
        }
        // By its use here, a threshold of SIZE_MAX keeps the list on one part, while 1 splits even
        // the 21-file list.
        onePart.setPreviewSplitFrom(SIZE_MAX);
        twoParts.setPreviewSplitFrom(1);
        for (const Rule& rule : rules) {
            RuleSet set;
            rule.change(set);
            // Both lists are reused from rule to rule, so each rule is settled anew on both before
            // comparing.
            SettleAddedEntries(onePart, set);
            SettleAddedEntries(twoParts, set);
            // The conflict counts must match before the row-by-row comparison of names, extensions
            // and states.
            ASSERT_EQ(twoParts.conflictCount(), onePart.conflictCount()) << rule.label;
            EXPECT_EQ(onePart.conflictCount() > 0, count >= rule.conflictsFrom)
                << rule.label << " " << count;
            for (int i = 0; i < count; ++i) {
                const EntryTexts one = onePart.textsOf(i);
                const EntryTexts two = twoParts.textsOf(i);
                EXPECT_EQ(two.newName, one.newName) << rule.label << " " << i;
                EXPECT_EQ(two.newExt, one.newExt) << rule.label << " " << i;
                EXPECT_EQ(two.state, one.state) << rule.label << " " << i;
            }
        }
    }
}

}  // namespace
}  // namespace qm
