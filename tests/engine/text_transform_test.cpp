// Character conversions and title case: on their own, and as the preview applies them (on the
// texts the case touches, before the case, in one part or two).
#include <gtest/gtest.h>

#include "engine/adapter_file_list.h"
#include "engine/text_transform.h"
#include "tests/engine/stepwise_preview.h"
#include "tests/engine/test_support.h"

namespace qm {
namespace {

TEST(TextTransform, EachConversionChangesOnlyWhatItConverts) {
    struct Case {
        CharConversion conversion;
        std::string text;
        std::string expected;
    };
    const Case cases[] = {
        {CharConversion::Pinyin, "中文文件名", "ZhongWenWenJianMing"},
        // Other characters stay, spaces and Latin words included; ü loses its dots too.
        {CharConversion::Pinyin, "照片 abc_绿色2024", "ZhaoPian abc_LuSe2024"},
        {CharConversion::Pinyin, "、〇。", "、Ling。"},
        {CharConversion::Traditional, "简体中文发", "簡體中文發"},
        {CharConversion::Simplified, "繁體中文發", "繁体中文发"},
        {CharConversion::Halfwidth, "ＡＢＣ１２３　（）", "ABC123 ()"},
        {CharConversion::StripAccents, "Café Ångström naïve", "Cafe Angstrom naive"},
        // An undecodable byte stays, and so do the characters around it.
        {CharConversion::Pinyin, "中\xff文", "Zhong\xffWen"},
        {CharConversion::StripAccents,
         "\xc3"
         "é\xe9",
         "\xc3"
         "e\xe9"},
        // An extension keeps its dot; "." (none) stays.
        {CharConversion::Halfwidth, ".ｔｘｔ", ".txt"},
        {CharConversion::Traditional, ".", "."},
        {CharConversion::None, "简体", "简体"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextConverter converter(c.conversion);
        std::string text = c.text;
        converter.convert(text);
        EXPECT_EQ(text, c.expected);
        // Again, from what it remembers.
        text = c.text;
        converter.convert(text);
        EXPECT_EQ(text, c.expected);
    }
}

TEST(TextTransform, TitleCaseCapitalisesEachWord) {
    const std::pair<std::string, std::string> cases[] = {
        {"hello wORLD", "Hello World"},
        {"été à paris", "Été À Paris"},
        {"ǆungla", "ǅungla"},  // a title-case letter of its own, not the upper case
        {"中文 abc", "中文 Abc"},
        {"bad\xff"
         "name x",
         "Bad\xff"
         "Name X"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases) {
        std::string converted = text;
        TitleCase(converted);
        EXPECT_EQ(converted, expected) << text;
    }
}

// The conversion works on the texts the case touches, before the case; the preview in one
// pass, in two parts and step by step agree.
TEST(TextTransform, PreviewConvertsBeforeTheCaseOnTheTextsTheCaseTouches) {
    struct Case {
        const char* what;
        RenameOperation operation;
        CharConversion conversion;
        CaseMode caseMode;
        std::vector<std::wstring> expected;
    };
    using Op = RenameOperation;
    const Case cases[] = {
        {"pinyin of the names",
         Op::ReplaceInName,
         CharConversion::Pinyin,
         CaseMode::None,
         {L"ZhongWen.文档", L"ZhaoPian1.JPG", L"Ｆｕｌｌ.ｔｘｔ"}},
        {"pinyin, then upper case",
         Op::ReplaceInName,
         CharConversion::Pinyin,
         CaseMode::AllUpper,
         {L"ZHONGWEN.文档", L"ZHAOPIAN1.JPG", L"ＦＵＬＬ.ｔｘｔ"}},
        {"half width of names and extensions, then title case",
         Op::ReplaceInBoth,
         CharConversion::Halfwidth,
         CaseMode::Title,
         {L"中文.文档", L"照片1.Jpg", L"Full.Txt"}},
        {"traditional in the extension only",
         Op::ReplaceInExtension,
         CharConversion::Traditional,
         CaseMode::None,
         {L"中文.文檔", L"照片1.JPG", L"Ｆｕｌｌ.ｔｘｔ"}},
        {"pinyin of a template",
         Op::NameTemplate,
         CharConversion::Pinyin,
         CaseMode::None,
         {L"TuPian0.文档", L"TuPian1.JPG", L"TuPian2.ｔｘｔ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RuleSet rules;
        rules.operation = c.operation;
        rules.mainName = L"图片";
        rules.conversion = c.conversion;
        rules.caseMode = c.caseMode;
        for (const int way : {0, 1, 2}) {
            SCOPED_TRACE(way);
            CAdapterFileList list;
            for (const wchar_t* path : {L"/f/中文.文档", L"/f/照片1.JPG", L"/f/Ｆｕｌｌ.ｔｘｔ"})
                list.AddEntry(path);
            list.RemoveDuplicates();
            list.setPreviewSplitFrom(way == 1 ? 2 : 1000);
            // Twice: the second preview takes the texts the first converted.
            for (int round = 0; round < 2; ++round) {
                if (way == 2)
                    test::StepwisePreview(list, rules);
                else
                    list.applyRules(rules);
                EXPECT_EQ(test::ShownNewNames(list), c.expected);
            }
        }
    }
}

}  // namespace
}  // namespace qm
