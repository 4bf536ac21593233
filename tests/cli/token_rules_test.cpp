// The template's tokens name files on the command line exactly as the window's preview does
// once the values are read; a bad token is refused there with status 2.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>

#include <map>

#include "engine/adapter_file_list.h"
#include "engine/refresh_preview.h"
#include "engine/scan_folder.h"
#include "platform/file_name_text.h"
#include "tests/cli/cli_json.h"
#include "tests/cli/cli_runner.h"
#include "tests/media/media_files.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

// args is the command line for a template; prefix, mainName and suffix are the same template typed
// into the panel's three fields.
struct TokenCase {
    std::vector<std::string> args;
    std::wstring prefix;  // the panel's fields for the same template
    std::wstring mainName;
    std::wstring suffix;
};

// What the window previews, with the same engine calls: old path → new path.
std::map<std::string, std::string> WindowPreview(const std::string& folder, const RuleSet& rules) {
    CAdapterFileList list;
    // Keys below are paths relative to the folder, so files under 照片 keep that folder in both the
    // key and the new path.
    ScanFolder(list, FileNameToWide(folder));
    SettleAddedEntries(list, rules);
    // Runs after SettleAddedEntries, so tokens such as {taken}, {width} or {artist} resolve with
    // the values read from the files rather than placeholders.
    RefreshPreviewWhenRead(list, rules);
    std::map<std::string, std::string> names;
    for (int i = 0; i < list.count(); ++i) {
        const FileEntry& entry = list.entryAt(i);
        const FileListData& data = list.data();
        // The +1 drops the separator after the temp folder, both for the old path and for the new
        // folder part.
        names[data.pathOf(entry).substr(folder.size() + 1)] =
            data.folderPathOf(entry).substr(folder.size() + 1) +
            std::string(data.plainTargetOf(entry));
    }
    return names;
}

TEST(CliTokens, NameFilesAsTheWindowPreviews) {
    // The cases cover name and folder tokens, mtime and EXIF dates with formats, a suffix, image
    // sizes, audio tags, and a template with doubled braces.
    const TokenCase cases[] = {
        {{"-p", "{name}_"}, L"{name}_", L"", L""},
        {{"-m", "{folder}-{mtime:YYMMDD}"}, L"", L"{folder}-{mtime:YYMMDD}", L""},
        {{"-p", "{taken:YYYY-MM-DD hh.mm.ss}_", "-s", "_{camera}"},
         L"{taken:YYYY-MM-DD hh.mm.ss}_",
         L"",
         L"_{camera}"},
        {{"-m", "{width}x{height}"}, L"", L"{width}x{height}", L""},
        {{"-p", "{track} {artist} - {title} ({album}, {year})"},
         L"{track} {artist} - {title} ({album}, {year})",
         L"",
         L""},
        {{"-m", "{{{name}}}"}, L"", L"{{{name}}}", L""},
    };
    test::TempFolder folder;
    const std::string photos = folder.path() + "/照片";
    ASSERT_EQ(mkdir(photos.c_str(), 0700), 0);
    // a.jpg has a date taken and a camera value holding a slash; b.jpg has no EXIF. c.tif carries
    // only the second date plus a non-ASCII camera, and the song tags include a newline and a
    // slash. Both sides must treat these values identically.
    ASSERT_TRUE(test::WriteJpeg(photos + "/a.jpg", 16, 8));
    ASSERT_TRUE(test::AddExif(photos + "/a.jpg", {"2022:05:06 07:08:09", "", "Cam/1"}));
    ASSERT_TRUE(test::WriteJpeg(photos + "/b.jpg", 8, 8));
    ASSERT_TRUE(test::WriteTiff(photos + "/c.tif", 3, 2));
    ASSERT_TRUE(test::AddExif(photos + "/c.tif", {"", "2018:01:02 03:04:05", "相机"}));
    ASSERT_TRUE(test::WriteMp3(folder.path() + "/song.mp3"));
    ASSERT_TRUE(test::AddAudioTags(folder.path() + "/song.mp3", {"歌手", "A\nB", "T/U", 7, 2024}));
    ASSERT_TRUE(test::WriteFlac(folder.path() + "/piece.flac"));
    ASSERT_TRUE(test::AddAudioTags(folder.path() + "/piece.flac", {"Bach", "", "Aria", 1, 1741}));
    folder.file("notes.txt");
    for (const TokenCase& c : cases) {
        // The last argument of each case is its template, which labels the trace.
        SCOPED_TRACE(c.args.back());
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--json", "."});
        const test::CliResult result = test::RunCli(args, folder.path());
        // Only a usage error stops the case; the comparison with the window below decides the
        // rest.
        ASSERT_NE(result.status, 2) << result.err;
        auto shown = test::JsonRenames(result.out);
        RuleSet panel;
        panel.prefix = c.prefix;
        panel.mainName = c.mainName;
        panel.suffix = c.suffix;
        EXPECT_EQ(shown, WindowPreview(folder.path(), panel));
    }
}

TEST(CliTokens, ABadTokenIsAUsageErrorOfOneLine) {
    test::TempFolder folder;
    folder.file("a.txt");
    // A misspelled name, an unknown format letter and an unclosed brace all have to be reported as
    // unknown tokens.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"-p", "{nme}", "."},
                                                 {"-s", "{mtime:YYYYQ}", "."},
                                                 {"-m", "{name", "-e", "md", "."}}) {
        const test::CliResult result =
            test::RunCli(args, folder.path(), {}, {}, {"QM_LANGUAGE=en"});
        EXPECT_EQ(result.status, 2);
        EXPECT_NE(result.err.find("unknown token: {"), std::string::npos) << result.err;
        EXPECT_EQ(test::Lines(result.err).size(), 1u) << result.err;
        // Refusal happens before anything is renamed, even without -x.
        EXPECT_TRUE(test::Exists(folder.at("a.txt")));
    }
}

// {taken} falls back to the modified date for b.jpg, which has no EXIF, and for c.txt, so the
// summary must count 2. a.jpg shows the EXIF date in its YYYY-MM-DD form.
TEST(CliTokens, SayHowManyFilesUsedTheModifiedDate) {
    test::TempFolder folder;
    ASSERT_TRUE(test::WriteJpeg(folder.path() + "/a.jpg", 8, 8));
    ASSERT_TRUE(test::AddExif(folder.path() + "/a.jpg", {"2022:05:06 07:08:09", "", ""}));
    folder.file("b.jpg");
    folder.file("c.txt");
    const test::CliResult result = test::RunCli({"-p", "{taken}_", "."}, folder.path());
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_NE(result.err.find("2个文件没有拍摄日期，已用修改日期"), std::string::npos)
        << result.err;
    EXPECT_NE(result.out.find("2022-05-06_0.jpg"), std::string::npos) << result.out;
}

// The shooting order across cameras: EXIF's date taken (else the date digitized), a file without
// either by its modified time, equal dates by the natural order of the names; the window's
// engine calls and --sort taken number alike, and --reverse turns it round.
TEST(CliTokens, SortByDateTakenNumbersInShootingOrderAsTheWindowDoes) {
    // The modified text is parsed as local time below.
    struct Photo {
        const char* name;
        test::PhotoTags tags;  // none: no EXIF at all
        const char* modified;  // local "YYYY-MM-DD hh:mm:ss"
    };
    // Every photo with a date was copied later, in the opposite order: only the file without
    // one sorts by its modified time.
    const Photo photos[] = {
        {"c.jpg", {"2021:03:01 10:00:00", "", "A"}, "2030-01-01 00:00:01"},
        {"a.jpg", {"2021:03:01 09:00:00", "", "B"}, "2030-01-01 00:00:02"},
        {"b.jpg", {}, "2021-03-01 09:30:00"},
        {"d.jpg", {"", "2020:12:31 23:59:59", "A"}, "2030-01-01 00:00:03"},
        {"img10.jpg", {"2022:01:01 00:00:00", "", "B"}, "2030-01-01 00:00:04"},
        {"img2.jpg", {"2022:01:01 00:00:00", "", "A"}, "2030-01-01 00:00:05"},
    };
    struct Case {
        bool reverse;
        std::vector<std::string> order;  // numbered 0, 1, … in this order
    };
    // Ascending: d is first by its digitized date 2020-12-31, then a at 09:00, b by its modified
    // 09:30, and c at 10:00. img2 and img10 tie, and the natural order puts 2 before 10. The
    // reverse case inverts every place, the tie included.
    const Case cases[] = {
        {false, {"d", "a", "b", "c", "img2", "img10"}},
        {true, {"img10", "img2", "c", "b", "a", "d"}},
    };
    test::TempFolder folder;
    for (const Photo& photo : photos) {
        const std::string path = folder.path() + "/" + photo.name;
        ASSERT_TRUE(test::WriteJpeg(path, 8, 8));
        // An empty model stands for a photo with no EXIF at all, here only b.jpg; d.jpg has an
        // empty date taken but still gets EXIF with its second date.
        if (!photo.tags.model.empty()) {
            ASSERT_TRUE(test::AddExif(path, photo.tags));
        }
        struct tm local {};
        ASSERT_NE(strptime(photo.modified, "%Y-%m-%d %H:%M:%S", &local), nullptr);
        // -1 lets mktime decide whether daylight saving applies to that local date.
        local.tm_isdst = -1;
        // Sets the access and modified times to the same second.
        const timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
        ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    }
    // With no digits given, the expected names still carry the counter, 0 to 5, after the main
    // name n.
    RuleSet panel;
    panel.mainName = L"n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reverse ? "reverse" : "ascending");
        std::map<std::string, std::string> expected;
        for (size_t i = 0; i < c.order.size(); ++i)
            expected[c.order[i] + ".jpg"] = "n" + std::to_string(i) + ".jpg";
        std::vector<std::string> args{"-m", "n", "--sort", "taken", "--json", "."};
        // --reverse goes in front of the other options.
        if (c.reverse)
            args.insert(args.begin(), "--reverse");
        const test::CliResult result = test::RunCli(args, folder.path());
        ASSERT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(test::JsonRenames(result.out), expected);

        CAdapterFileList list;
        ScanFolder(list, FileNameToWide(folder.path()));
        SettleAddedEntries(list, panel);
        // Sorting comes before RefreshPreview, so the counter follows the sorted order.
        // ASSERT_TRUE requires the sort to report success.
        ASSERT_TRUE(list.SortEntries(CAdapterFileList::SortKey::Taken, c.reverse));
        RefreshPreview(list, panel);
        std::map<std::string, std::string> window;
        for (int i = 0; i < list.count(); ++i) {
            const FileEntry& entry = list.entryAt(i);
            // Keyed by bare name, since all six photos are in one folder.
            window[std::string(list.data().nameOf(entry))] =
                std::string(list.data().plainTargetOf(entry));
        }
        EXPECT_EQ(window, expected);
    }
}

}  // namespace
}  // namespace qm
