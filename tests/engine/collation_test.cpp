// The order names are shown in for the user's locale: ICU's collation with numbers by value,
// and the code-point natural order without a language.
#include <gtest/gtest.h>
#include <locale.h>
#include <stdlib.h>

#include <algorithm>
#include <numeric>

#include "engine/collation.h"
#include "engine/natural_order.h"

namespace qm {
namespace {

// ICU carries its own collation data, but the tests follow the machine's locales, as the user's
// session would: a locale the system lacks is skipped.
bool LocaleInstalled(const char* name) {
    const locale_t locale = newlocale(LC_COLLATE_MASK, name, static_cast<locale_t>(0));
    if (locale == static_cast<locale_t>(0))
        return false;
    freelocale(locale);
    return true;
}

std::vector<std::string> Sorted(const NameCollation& collation, std::vector<std::string> names) {
    const CollatedNames collated(collation,
                                 std::vector<std::string_view>(names.begin(), names.end()));
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return collated.less(a, b); });
    std::vector<std::string> sorted;
    for (const size_t i : order)
        sorted.push_back(names[i]);
    return sorted;
}

// A folder as a user fills it: Chinese names, Latin names in both cases, numbers.
const std::vector<std::string> kMixedFolder = {
    "张三.txt",  "李四.txt",   "王五.txt",  "照片10.jpg", "照片2.jpg", "IMG_10.jpg",
    "img_9.jpg", "Banana.txt", "apple.txt", "2.txt",      "10.txt",    "中文文件名.txt",
};

TEST(Collation, MixedFolderFollowsPinyinInChineseAndTheAlphabetInEnglish) {
    struct Case {
        const char* locale;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Han before Latin, by pinyin: li, wang, zhang, zhao, zhong.
        {"zh_CN.UTF-8",
         {"2.txt", "10.txt", "李四.txt", "王五.txt", "张三.txt", "照片2.jpg", "照片10.jpg",
          "中文文件名.txt", "apple.txt", "Banana.txt", "img_9.jpg", "IMG_10.jpg"}},
        // Latin first; Han after it, in ICU's radical-stroke order.
        {"en_US.UTF-8",
         {"2.txt", "10.txt", "apple.txt", "Banana.txt", "img_9.jpg", "IMG_10.jpg", "中文文件名.txt",
          "张三.txt", "李四.txt", "照片2.jpg", "照片10.jpg", "王五.txt"}},
        // No language: code points, numbers by value.
        {"C.UTF-8",
         {"2.txt", "10.txt", "apple.txt", "Banana.txt", "img_9.jpg", "IMG_10.jpg", "中文文件名.txt",
          "张三.txt", "李四.txt", "照片2.jpg", "照片10.jpg", "王五.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        if (!LocaleInstalled(c.locale)) {
            std::printf("skipped: locale %s is not installed\n", c.locale);
            continue;
        }
        const NameCollation collation(c.locale);
        EXPECT_EQ(collation.byCodePoint(), std::string_view(c.locale) == "C.UTF-8");
        std::vector<std::string> shuffled = kMixedFolder;
        std::reverse(shuffled.begin(), shuffled.end());
        EXPECT_EQ(Sorted(collation, shuffled), c.expected);
    }
}

TEST(Collation, DanishContractionsLeaveAsciiNamesToIcu) {
    // "aa" sorts as å, after z: no table of single characters holds that.
    const NameCollation collation("da_DK.UTF-8");
    EXPECT_EQ(Sorted(collation, {"aab", "zz", "ab"}),
              (std::vector<std::string>{"ab", "zz", "aab"}));
}

TEST(Collation, EqualNamesAndUndecodableBytesOrderByTheirBytes) {
    for (const char* locale : {"en_US.UTF-8", "zh_CN.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        const NameCollation collation(locale);
        // ICU reads every undecodable byte as U+FFFD and "007" as 7: the bytes decide, the
        // same way whatever order the names come in.
        const std::vector<std::string> names = {"a\xff", "007", "a\xfe", "7", "a\xc3", "照片"};
        const std::vector<std::string> first = Sorted(collation, names);
        std::vector<std::string> reversed = names;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(Sorted(collation, reversed), first);
        const auto at = [&](const std::string& name) {
            return std::find(first.begin(), first.end(), name) - first.begin();
        };
        EXPECT_LT(at("007"), at("7"));
        EXPECT_LT(at("a\xc3"), at("a\xfe"));
        EXPECT_LT(at("a\xfe"), at("a\xff"));
        EXPECT_NE(collation.compare("a\xfe", "a\xff"), 0);
    }
}

TEST(Collation, UserLocaleComesFromLcAllThenLcCollateThenLang) {
    struct Saved {
        const char* name;
        std::string value;
        bool set;
    };
    std::vector<Saved> saved;
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = getenv(name);
        saved.push_back({name, value ? value : "", value != nullptr});
    }
    const auto set = [](const char* all, const char* collate, const char* lang) {
        const auto put = [](const char* name, const char* value) {
            if (value)
                setenv(name, value, 1);
            else
                unsetenv(name);
        };
        put("LC_ALL", all);
        put("LC_COLLATE", collate);
        put("LANG", lang);
    };
    set("zh_CN.UTF-8", "en_US.UTF-8", "de_DE.UTF-8");
    EXPECT_EQ(NameCollation::UserCollateLocale(), "zh_CN.UTF-8");
    set("", "en_US.UTF-8", "de_DE.UTF-8");
    EXPECT_EQ(NameCollation::UserCollateLocale(), "en_US.UTF-8");
    set(nullptr, nullptr, "de_DE.UTF-8");
    EXPECT_EQ(NameCollation::UserCollateLocale(), "de_DE.UTF-8");
    set(nullptr, nullptr, nullptr);
    EXPECT_EQ(NameCollation::UserCollateLocale(), "C");
    for (const Saved& s : saved) {
        if (s.set)
            setenv(s.name, s.value.c_str(), 1);
        else
            unsetenv(s.name);
    }
}

TEST(Collation, WithoutALanguageTheOrderIsCompareNatural) {
    for (const char* locale : {"C", "POSIX", "C.UTF-8", ""}) {
        const NameCollation collation(locale);
        EXPECT_TRUE(collation.byCodePoint()) << locale;
        EXPECT_EQ(collation.compare("A", "a"), CompareNatural("A", "a"));
        EXPECT_EQ(collation.compare("张", "李"), CompareNatural("张", "李"));
    }
}

}  // namespace
}  // namespace qm
