#include "engine/name_diff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qm {
namespace {

// The marked runs of the new name, as its bytes.
std::vector<std::string> MarkedText(std::string_view oldName, std::string_view newName) {
    std::vector<std::string> marked;
    for (const ChangedSpan& span : ChangedSpans(oldName, newName))
        marked.emplace_back(newName.substr(span.byteBegin, span.byteEnd - span.byteBegin));
    return marked;
}

struct DiffCase {
    const char* what;
    std::string oldName;
    std::string newName;
    std::vector<std::string> marked;
};

TEST(NameDiff, MarksWhatTheNewNameDoesNotCarryOver) {
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";
    const std::string otherFamily = "\U0001F468\u200D\U0001F469\u200D\U0001F466";
    const DiffCase cases[] = {
        {"identical", "a.txt", "a.txt", {}},
        {"both empty", "", "", {}},
        {"inserted before the extension", "photo.jpg", "photo_1.jpg", {"_1"}},
        {"inserted at the head", "a.jpg", "IMG_a.jpg", {"IMG_"}},
        {"new name from nothing", "", "x", {"x"}},
        {"replaced", "IMG_0001.jpg", "Trip_0001.jpg", {"Trip"}},
        {"only taken out: nothing to mark", "photo (1).jpg", "photo.jpg", {}},
        {"all taken out", "abc", "", {}},
        {"case of one letter", "photo.jpg", "Photo.jpg", {"P"}},
        {"case both ways", "readme.TXT", "README.txt", {"README", "txt"}},
        {"the middle's common characters stay",
         "2020-01-02 report",
         "2021-01-03 report",
         {"1", "3"}},
        {"CJK", "旅行照片.jpg", "旅游照片.jpg", {"游"}},
        {"CJK inserted", "照片.jpg", "旅行照片.jpg", {"旅行"}},
        {"emoji", "a\U0001F600b", "a\U0001F601b", {"\U0001F601"}},
        {"a joined emoji is one", family + "x", otherFamily + "x", {otherFamily}},
        {"a flag is one", "\U0001F1FA\U0001F1F8", "\U0001F1FA\U0001F1E6", {"\U0001F1FA\U0001F1E6"}},
        {"two flags",
         "\U0001F1FA\U0001F1F8\U0001F1FA\U0001F1E6",
         "\U0001F1FA\U0001F1F8\U0001F1EF\U0001F1F5",
         {"\U0001F1EF\U0001F1F5"}},
        {"an accent stays with its letter", "cafe", "cafe\u0301", {"e\u0301"}},
        {"a byte that is not UTF-8", "a\xff.txt", "a\xfe.txt", {"\xfe"}},
        {"an odd byte taken out", "a\xff.txt", "a.txt", {}},
        {"a cut sequence", "x", "x\xe6\x97", {"\xe6\x97"}},
    };
    for (const DiffCase& c : cases)
        EXPECT_EQ(MarkedText(c.oldName, c.newName), c.marked) << c.what;
}

TEST(NameDiff, CountsCharactersAndUtf16Units) {
    // "旅游": three bytes, one code point and one UTF-16 unit each; an emoji beyond the BMP
    // takes four bytes and two units; an odd byte one of each.
    EXPECT_EQ(ChangedSpans("旅行x", "旅游x"), (std::vector<ChangedSpan>{{3, 6, 1, 2, 1, 2}}));
    EXPECT_EQ(ChangedSpans("\U0001F600ab", "\U0001F600\U0001F601b"),
              (std::vector<ChangedSpan>{{4, 8, 1, 2, 2, 4}}));
    EXPECT_EQ(ChangedSpans("\xff\U0001F600a", "\xff\U0001F600\xfe"),
              (std::vector<ChangedSpan>{{5, 6, 2, 3, 3, 4}}));
}

TEST(NameDiff, LongMiddlesAreMarkedWhole) {
    // 80 × 80 characters is beyond the comparison's bound: the middle is marked whole though
    // the two share most of their characters in order.
    std::string oldMiddle;
    std::string newMiddle;
    for (int i = 0; i < 40; ++i) {
        oldMiddle += "ab";
        newMiddle += "ba";
    }
    static_assert(80 * 80 > kNameDiffCells);
    EXPECT_EQ(MarkedText("[" + oldMiddle + "].txt", "[" + newMiddle + "].txt"),
              std::vector<std::string>{newMiddle});
    // Within the bound the same kind of middle is compared: "bab" is carried over.
    EXPECT_EQ(MarkedText("[abab]", "[baba]"), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace qm
