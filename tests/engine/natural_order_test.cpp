/*
 * Tests CompareNatural and NaturalLess, the order a file manager shows names in. Fixed pairs are
 * checked both ways and against themselves, in the byte form and in the wide form that
 * FileNameToWide gives. A folder of names is shuffled and sorted again and again, and both forms
 * must reach one expected order. Random pairs sharing a prefix check that CompareNatural and
 * CompareNaturalInGeneral agree in sign.
 */
#include "engine/natural_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/file_name_text.h"

namespace qm {
namespace {

// A pair is a case only if first compares strictly below second; the test also reverses it, so
// each pair checks both signs.
struct OrderCase {
    const char* what;
    std::string first;  // file-name bytes
    std::string second;
};

// Each pair in the order a file manager shows it: first strictly before second.
const OrderCase kOrderCases[] = {
    {"digits by value", "IMG_2.jpg", "IMG_10.jpg"},
    {"digits by value past 64 bits", "x99999999999999999999", "x100000000000000000000"},
    {"a digit run against a letter", "a1", "ab"},
    {"a prefix first", "file", "file1"},
    {"a shared prefix ending inside a digit run", "x1a", "x10"},
    {"leading zeros do not count", "img_002", "img_10"},
    {"a later part decides before leading zeros", "a01b2", "a1b10"},
    {"equal value: bytes decide", "a007", "a7"},
    {"only zeros equal one zero", "a00b", "a0c"},
    {"case-insensitive", "apple", "Banana"},
    {"case-insensitive with digits", "IMG_2.JPG", "img_10.jpg"},
    {"equal but case: bytes decide", "Photo", "photo"},
    {"non-ASCII letters folded", "яблоко9", "ЯБЛОКО10"},
    {"accented capital: bytes decide", "Éclair", "éclair"},
    {"Chinese with digits", "照片2", "照片10"},
    {"ASCII before other code points", "zebra", "äpfel"},
    {"undecodable byte as its escape", "a\xC3\xA9", "a\xFF"},
    {"undecodable bytes among themselves", "x\x80", "x\xFF"},
    {"a lone lead byte after the letter it would start", "b\xC3\xA9", "b\xC3"},
    {"a shared prefix ending inside a character", "€", "\xE2\x82x"},
    {"digits after an undecodable byte", "\xFE_2", "\xFE_10"},
};

// For each pair the test needs strict order both ways, zero against itself, and the same results
// once both names pass through FileNameToWide. That conversion must not reorder names, undecodable
// bytes included.
TEST(NaturalOrder, OrdersEachPairInBothFormsAlike) {
    for (const OrderCase& c : kOrderCases) {
        SCOPED_TRACE(c.what);
        EXPECT_LT(CompareNatural(c.first, c.second), 0);
        EXPECT_GT(CompareNatural(c.second, c.first), 0);
        const std::wstring first = FileNameToWide(c.first);
        const std::wstring second = FileNameToWide(c.second);
        EXPECT_LT(CompareNatural(first, second), 0) << "the wide form agrees";
        EXPECT_GT(CompareNatural(second, first), 0);
        EXPECT_EQ(CompareNatural(c.first, c.first), 0);
        EXPECT_EQ(CompareNatural(first, first), 0);
    }
}

// A sort by the comparison gives one order whatever the names' starting order, and the byte
// and wide forms give the same one.
TEST(NaturalOrder, SortsAFolderOfNamesTheSameWayFromAnyStart) {
    // "DSC_1.jpg" comes before "dsc_01.JPG" because the two tie by value and by case, and then
    // bytes decide: 'D' is below 'd', as in the pair "Photo" before "photo".
    const std::vector<std::string> expected = {
        "DSC_1.jpg", "dsc_01.JPG", "DSC_2.jpg", "DSC_10.jpg", "dsc_10a.jpg", "DSC_100.jpg",
        "notes",     "Notes 2",    "notes 10",  "照片1",      "\xFFodd"};
    std::vector<std::string> names = expected;
    // A fixed seed makes the twenty shuffles the same on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 20; ++round) {
        std::shuffle(names.begin(), names.end(), random);
        // The wide list is built from the shuffled names, so both sorts start from the same order.
        std::vector<std::wstring> wide;
        for (const std::string& name : names)
            wide.push_back(FileNameToWide(name));
        std::sort(names.begin(), names.end(),
                  [](const std::string& a, const std::string& b) { return NaturalLess(a, b); });
        std::sort(wide.begin(), wide.end(),
                  [](const std::wstring& a, const std::wstring& b) { return NaturalLess(a, b); });
        // The sorted list must equal expected exactly, so ties that are broken the wrong way also
        // fail.
        ASSERT_EQ(names, expected);
        for (size_t i = 0; i < wide.size(); ++i)
            ASSERT_EQ(wide[i], FileNameToWide(expected[i]));
    }
}

// The two functions may return different magnitudes, so only the sign of each result is compared.
TEST(NaturalOrder, TheShortcutAgreesWithTheGeneralComparison) {
    // Random pairs sharing a prefix, from units that make every case of the shortcut: digit
    // runs of equal and unequal length, letters in both cases, ASCII punctuation, a multi-byte
    // character and its lone bytes, undecodable bytes.
    const std::vector<std::string> units = {"0",    "1",    "9",    "00",          "a", "A",
                                            "b",    "Z",    "_",    ".",           " ", "\xC3\xA9",
                                            "\xC3", "\xA9", "\xFF", "\xE7\x85\xA7"};
    // Fixed seed: the 200000 pairs are the same on every run.
    std::mt19937 random(20261214);
    const auto text = [&](size_t parts) {
        std::string made;
        for (size_t i = 0; i < parts; ++i)
            made += units[random() % units.size()];
        return made;
    };
    // Maps any int to -1, 0 or 1 without branching, so 7 and 1 count as equal.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (int round = 0; round < 200000; ++round) {
        // The prefix has zero to three units, and each name adds zero to three more. Equal names,
        // and names where one is a prefix of the other, come up often.
        const std::string prefix = text(random() % 4);
        const std::string a = prefix + text(random() % 4);
        const std::string b = prefix + text(random() % 4);
        ASSERT_EQ(sign(CompareNatural(a, b)), sign(CompareNaturalInGeneral(a, b)))
            << testing::PrintToString(a) << " " << testing::PrintToString(b);
    }
}

}  // namespace
}  // namespace qm
