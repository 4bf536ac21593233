// Character conversions, title case and the orders of the numbering: quillmark-cli names the
// files exactly as the window's engine calls do with the panel set the same way, and as this
// table says.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>

#include <map>

#include "cli/display_text.h"
#include "engine/adapter_file_list.h"
#include "engine/refresh_preview.h"
#include "engine/scan_folder.h"
#include "platform/file_name_text.h"
#include "tests/cli/cli_json.h"
#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

using Names = std::map<std::string, std::string>;  // old path → new path, as the CLI shows them

// A sort key and direction, as chosen from the window's sort menu.
struct Sort {
    CAdapterFileList::SortKey key;
    bool reverse;
};

// args drive quillmark-cli, while panel and sort drive the window. expected holds display forms of
// paths relative to the folder, so an invalid byte appears as the text \xFF.
struct RuleCase {
    const char* what;
    std::vector<std::string> args;
    RuleSet panel;             // the rule panel set the same way
    std::optional<Sort> sort;  // the window's sort menu
    Names expected;
};

// Only the operation, the conversion and the case mode are set; every other rule keeps its
// default.
RuleSet Panel(CharConversion conversion, CaseMode caseMode = CaseMode::None,
              RenameOperation operation = RenameOperation::ReplaceInName) {
    RuleSet rules;
    rules.operation = operation;
    rules.conversion = conversion;
    rules.caseMode = caseMode;
    return rules;
}

// The window's counterpart of -m n: a main name of "n", numbered from 0 in the table below.
RuleSet Numbered() {
    RuleSet rules;
    rules.mainName = L"n";
    return rules;
}

// Renders raw bytes as the CLI prints them, so both previews compare in one form. The byte 0xFF in
// "bad\xff 简体.txt" becomes the four characters \xFF.
std::string Display(std::string_view bytes) {
    std::string out;
    cli::AppendDisplayBytes(bytes, out);
    return out;
}

// The window: the folder added, sorted when the case sorts, previewed.
Names WindowPreview(const std::string& folder, const RuleCase& c) {
    CAdapterFileList list;
    ScanFolder(list, FileNameToWide(folder));
    SettleAddedEntries(list, c.panel);
    // Sorting changes the order the numbering follows, so the preview is refreshed after it.
    if (c.sort) {
        list.SortEntries(c.sort->key, c.sort->reverse);
        RefreshPreview(list, c.panel);
    }
    Names names;
    const FileListData& data = list.data();
    for (int i = 0; i < list.count(); ++i) {
        const FileEntry& entry = list.entryAt(i);
        // Both sides drop the folder and its separator. The new name joins the entry's relative
        // folder with its plain target, so "sub/b 2.txt" maps to a "sub/…" name, as the CLI shows
        // it.
        names[Display(data.pathOf(entry).substr(folder.size() + 1))] =
            Display(data.folderPathOf(entry).substr(folder.size() + 1) +
                    std::string(data.plainTargetOf(entry)));
    }
    return names;
}

Names CliPreview(const std::string& folder, std::vector<std::string> args,
                 const std::vector<std::string>& env = {}) {
    // --json gives rows JsonRenames can read, and "." hands over the whole folder, including sub.
    // Status 1, a conflict, is accepted; only 2, the status of a usage error, fails.
    args.insert(args.end(), {"--json", "."});
    const test::CliResult result = test::RunCli(args, folder, {}, {}, env);
    EXPECT_NE(result.status, 2) << result.err;
    return test::JsonRenames(result.out);
}

// Modified times one second apart, in the order given, and sizes in another order.
void SetTimesAndSizes(const test::TempFolder& folder, const std::vector<std::string>& oldestFirst) {
    // Sizes are i*3 mod n + 1, a permutation of 1..n when n is not a multiple of 3. For the five
    // files this gives Café 1, 繁體 4, 中文文件名 2, sub/b 2 5 and bad 3 bytes. Times run from 1000 to
    // 1004 s, so mtime numbers them 0..4 in the order given, while size reversed gives sub n0, 繁體
    // n1, bad n2, 中文文件名 n3 and Café n4.
    for (size_t i = 0; i < oldestFirst.size(); ++i) {
        const std::string path = folder.at(oldestFirst[i]);
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(i * 3 % oldestFirst.size() + 1)), 0);
        // The access time and the modified time are both set to the same whole second.
        const timespec times[2] = {{static_cast<time_t>(1000 + i), 0},
                                   {static_cast<time_t>(1000 + i), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
}

TEST(CliOrderConversion, EveryConversionCaseAndSortNamesFilesAsTheWindowDoes) {
    using Key = CAdapterFileList::SortKey;
    using Op = RenameOperation;
    // Names a conversion cannot touch stay as they are, and the invalid byte survives every rule.
    // The extension changes only with --in both, as title case's .Txt shows.
    const RuleCase cases[] = {
        {"pinyin",
         {"--convert", "pinyin"},
         Panel(CharConversion::Pinyin),
         {},
         {{"中文文件名.txt", "ZhongWenWenJianMing.txt"},
          {"Café ＡＢ.TXT", "Café ＡＢ.TXT"},
          {"繁體.txt", "FanTi.txt"},
          {"bad\\xFF 简体.txt", "bad\\xFF JianTi.txt"},
          {"sub/b 2.txt", "sub/b 2.txt"}}},
        {"traditional",
         {"--convert", "traditional"},
         Panel(CharConversion::Traditional),
         {},
         {{"中文文件名.txt", "中文文件名.txt"},
          {"Café ＡＢ.TXT", "Café ＡＢ.TXT"},
          {"繁體.txt", "繁體.txt"},
          {"bad\\xFF 简体.txt", "bad\\xFF 簡體.txt"},
          {"sub/b 2.txt", "sub/b 2.txt"}}},
        {"simplified",
         {"--convert", "simplified"},
         Panel(CharConversion::Simplified),
         {},
         {{"中文文件名.txt", "中文文件名.txt"},
          {"Café ＡＢ.TXT", "Café ＡＢ.TXT"},
          {"繁體.txt", "繁体.txt"},
          {"bad\\xFF 简体.txt", "bad\\xFF 简体.txt"},
          {"sub/b 2.txt", "sub/b 2.txt"}}},
        {"half width in names and extensions",
         {"--convert", "halfwidth", "--in", "both"},
         Panel(CharConversion::Halfwidth, CaseMode::None, Op::ReplaceInBoth),
         {},
         {{"中文文件名.txt", "中文文件名.txt"},
          {"Café ＡＢ.TXT", "Café AB.TXT"},
          {"繁體.txt", "繁體.txt"},
          {"bad\\xFF 简体.txt", "bad\\xFF 简体.txt"},
          {"sub/b 2.txt", "sub/b 2.txt"}}},
        {"accents removed, then upper case",
         {"--convert", "ascii", "-c", "upper"},
         Panel(CharConversion::StripAccents, CaseMode::AllUpper),
         {},
         {{"中文文件名.txt", "中文文件名.txt"},
          {"Café ＡＢ.TXT", "CAFE ＡＢ.TXT"},
          {"繁體.txt", "繁體.txt"},
          {"bad\\xFF 简体.txt", "BAD\\xFF 简体.txt"},
          {"sub/b 2.txt", "sub/B 2.txt"}}},
        {"title case of names and extensions",
         {"-c", "title", "--in", "both"},
         Panel(CharConversion::None, CaseMode::Title, Op::ReplaceInBoth),
         {},
         {{"中文文件名.txt", "中文文件名.Txt"},
          {"Café ＡＢ.TXT", "Café Ａｂ.Txt"},
          {"繁體.txt", "繁體.Txt"},
          {"bad\\xFF 简体.txt", "Bad\\xFF 简体.Txt"},
          {"sub/b 2.txt", "sub/B 2.Txt"}}},
        {"numbered by modified time",
         {"-m", "n", "--sort", "mtime"},
         Numbered(),
         Sort{Key::Mtime, false},
         {{"中文文件名.txt", "n2.txt"},
          {"Café ＡＢ.TXT", "n0.TXT"},
          {"繁體.txt", "n1.txt"},
          {"bad\\xFF 简体.txt", "n4.txt"},
          {"sub/b 2.txt", "sub/n3.txt"}}},
        {"numbered by size, largest first",
         {"-m", "n", "--sort", "size", "--reverse"},
         Numbered(),
         Sort{Key::Size, true},
         {{"中文文件名.txt", "n3.txt"},
          {"Café ＡＢ.TXT", "n4.TXT"},
          {"繁體.txt", "n1.txt"},
          {"bad\\xFF 简体.txt", "n2.txt"},
          {"sub/b 2.txt", "sub/n0.txt"}}},
    };
    test::TempFolder folder;
    // bad\xff holds a raw byte that is not valid UTF-8, and sub/b 2.txt sits in a subfolder, so
    // both previews must handle each.
    for (const char* name :
         {"中文文件名.txt", "Café ＡＢ.TXT", "繁體.txt", "bad\xff 简体.txt", "sub/b 2.txt"})
        folder.file(name);
    SetTimesAndSizes(
        folder, {"Café ＡＢ.TXT", "繁體.txt", "中文文件名.txt", "sub/b 2.txt", "bad\xff 简体.txt"});
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is checked against the table and against the window, so a drift on either side
        // shows.
        const Names shown = CliPreview(folder.path(), c.args);
        EXPECT_EQ(shown, c.expected);
        EXPECT_EQ(shown, WindowPreview(folder.path(), c));
    }
}

// The scan's order, which the numbering follows, is the user's locale's: pinyin in Chinese,
// the alphabet in English, numbers by value in both.
TEST(CliOrderConversion, NumberingFollowsTheLocalesOrderOfAMixedFolder) {
    // order is the numbering each locale must give, with n0 first.
    struct Case {
        const char* locale;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"zh_CN.UTF-8",
         {"2.txt", "10.txt", "李四.txt", "王五.txt", "张三.txt", "照片2.jpg", "照片10.jpg",
          "apple.txt", "Banana.txt", "img_9.jpg", "IMG_10.jpg"}},
        {"en_US.UTF-8",
         {"2.txt", "10.txt", "apple.txt", "Banana.txt", "img_9.jpg", "IMG_10.jpg", "张三.txt",
          "李四.txt", "照片2.jpg", "照片10.jpg", "王五.txt"}},
    };
    test::TempFolder folder;
    // The files are the same for both locales; only the expected order differs.
    for (const std::string& name : cases[0].order)
        folder.file(name);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        // newlocale only probes whether the collation is installed. The handle is freed at once,
        // and a missing locale skips its case instead of failing it.
        const locale_t installed = newlocale(LC_COLLATE_MASK, c.locale, static_cast<locale_t>(0));
        if (installed == static_cast<locale_t>(0)) {
            std::printf("skipped: locale %s is not installed\n", c.locale);
            continue;
        }
        freelocale(installed);
        // Natural and plain name order agree here, putting 2.txt before 10.txt, since numbers
        // compare by value under both.
        for (const char* sort : {"natural", "name"}) {
            SCOPED_TRACE(sort);
            // LC_ALL picks the collation for the child, and QM_LANGUAGE=en keeps its messages
            // English whatever LC_ALL says.
            const Names shown = CliPreview(folder.path(), {"-m", "n", "--sort", sort},
                                           {std::string("LC_ALL=") + c.locale, "QM_LANGUAGE=en"});
            Names expected;
            for (size_t i = 0; i < c.order.size(); ++i) {
                const std::string& name = c.order[i];
                // The number replaces the stem and the text from the last dot is kept. In Chinese
                // order, 照片10.jpg comes seventh, so it expects n6.jpg.
                expected[name] = "n" + std::to_string(i) + name.substr(name.rfind('.'));
            }
            EXPECT_EQ(shown, expected);
        }
    }
}

}  // namespace
}  // namespace qm
