// Tokens in the template's texts, on real photos and audio files the test makes: their values,
// formats, texts made safe for a name, files without the values, a corrupt image, the cache
// beside the entries, and a read cancelled while held at a gate.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/file_facts.h"
#include "engine/refresh_preview.h"
#include "engine/template_tokens.h"
#include "platform/file_name_text.h"
#include "tests/engine/gate.h"
#include "tests/engine/test_support.h"
#include "tests/media/media_files.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

// Sets the modified time of path to the local time given.
void SetModified(const std::string& path, int year, int month, int day, int hour, int minute,
                 int second) {
    struct tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const struct timespec times[2] = {{mktime(&local), 0}, {mktime(&local), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

RuleSet TemplateRules(std::wstring prefix, std::wstring suffix = L"") {
    RuleSet rules;
    rules.prefix = std::move(prefix);
    rules.suffix = std::move(suffix);
    return rules;
}

// The photos and audio files of every case, made once, in a folder with a Chinese name.
class Tokens : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_root = std::make_unique<test::TempFolder>();
        s_folder = s_root->path() + "/相册";
        ASSERT_EQ(mkdir(s_folder.c_str(), 0700), 0);
        const std::string f = s_folder + "/";
        ASSERT_TRUE(test::WriteJpeg(f + "exif.jpg", 16, 8));
        ASSERT_TRUE(test::AddExif(f + "exif.jpg",
                                  {"2021:03:04 05:06:07", "2001:01:01 00:00:00", "Canon/EOS\nR5"}));
        ASSERT_TRUE(test::WriteJpeg(f + "plain.jpg", 8, 8));
        ASSERT_TRUE(test::WriteTiff(f + "digitized.tif", 5, 3));
        ASSERT_TRUE(test::AddExif(f + "digitized.tif", {"", "2019:12:31 23:59:58", "尼康 Z6"}));
        ASSERT_TRUE(test::WriteTiff(f + "plain.tif", 4, 2));
        ASSERT_TRUE(test::WriteMp3(f + "tagged.mp3"));
        ASSERT_TRUE(test::AddAudioTags(f + "tagged.mp3", {"AC/DC", "专辑", "第一\n首", 3, 1999}));
        ASSERT_TRUE(test::WriteMp3(f + "plain.mp3"));
        ASSERT_TRUE(test::WriteFlac(f + "tagged.flac"));
        ASSERT_TRUE(test::AddAudioTags(f + "tagged.flac", {"Ünï", "", "Nocturne", 12, 0}));
        ASSERT_TRUE(test::WriteFlac(f + "plain.flac"));
        // Begins as a JPEG does, then nothing a reader can follow.
        {
            std::ofstream out(f + "corrupt.jpg", std::ios::binary);
            const char bytes[] =
                "\xFF\xD8\xFF\xE1\x7F\xFF"
                "Exif\0\0garbage";
            out.write(bytes, sizeof bytes - 1);
        }
        for (const char* name :
             {"exif.jpg", "plain.jpg", "digitized.tif", "plain.tif", "tagged.mp3", "plain.mp3",
              "tagged.flac", "plain.flac", "corrupt.jpg"})
            SetModified(f + name, 2020, 1, 2, 3, 4, 5);
    }
    static void TearDownTestSuite() { s_root.reset(); }

    // The new names of files (in the folder) under rules, once every value is read.
    static std::vector<std::wstring> NamesOf(const std::vector<std::string>& files,
                                             const RuleSet& rules, int* fallbacks = nullptr) {
        CAdapterFileList list;
        for (const std::string& file : files)
            list.AddEntry(s_folder + "/" + file);
        SettleAddedEntries(list, rules);
        RefreshPreviewWhenRead(list, rules);
        if (fallbacks != nullptr)
            *fallbacks = list.takenFallbackCount();
        return test::ShownNewNames(list);
    }

    static std::unique_ptr<test::TempFolder> s_root;
    static std::string s_folder;
};

std::unique_ptr<test::TempFolder> Tokens::s_root;
std::string Tokens::s_folder;

TEST_F(Tokens, GiveTheFilesValuesInTheirFormats) {
    struct Case {
        const char* file;
        const wchar_t* prefix;
        const wchar_t* expected;  // before the number 0 and the extension
    };
    const Case cases[] = {
        {"exif.jpg", L"{name}", L"exif"},
        {"exif.jpg", L"{folder}", L"相册"},
        {"exif.jpg", L"{{{name}}}", L"{exif}"},
        {"plain.jpg", L"{mtime}", L"2020-01-02"},
        {"plain.jpg", L"{mtime:YYYYMMDD_hhmmss}", L"20200102_030405"},
        {"plain.jpg", L"{mtime:YY年MM月DD日}", L"20年01月02日"},
        // DateTimeOriginal first, else the digitized date, else the modified time.
        {"exif.jpg", L"{taken}", L"2021-03-04"},
        {"exif.jpg", L"{taken:YYYY-MM-DD hh.mm.ss}", L"2021-03-04 05.06.07"},
        {"digitized.tif", L"{taken:YYYYMMDDhhmmss}", L"20191231235958"},
        {"plain.jpg", L"{taken}", L"2020-01-02"},
        {"plain.tif", L"{taken}", L"2020-01-02"},
        // A separator and a newline in a tag become '_'; CJK stays.
        {"exif.jpg", L"{camera}", L"Canon_EOS_R5"},
        {"digitized.tif", L"{camera}", L"尼康 Z6"},
        {"exif.jpg", L"{width}x{height}", L"16x8"},
        {"digitized.tif", L"{width}x{height}", L"5x3"},
        {"plain.jpg", L"[{camera}]", L"[]"},
        {"tagged.mp3", L"{artist}-{title}", L"AC_DC-第一_首"},
        {"tagged.mp3", L"{album} {year} {track}", L"专辑 1999 03"},
        {"tagged.flac", L"{track} {artist} {title}", L"12 Ünï Nocturne"},
        {"tagged.flac", L"[{album}{year}]", L"[]"},
        {"plain.mp3", L"[{artist}{title}{track}]", L"[]"},
        {"plain.flac", L"[{artist}{title}{track}]", L"[]"},
        // Tokens of the other kind of file give nothing.
        {"tagged.mp3", L"[{camera}{width}]", L"[]"},
        {"exif.jpg", L"[{artist}]", L"[]"},
        // A corrupt image is a file without photo data.
        {"corrupt.jpg", L"{taken}[{camera}{width}]", L"2020-01-02[]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::wstring file = FileNameToWide(c.file);
        const std::wstring ext = file.substr(file.rfind(L'.'));
        EXPECT_EQ(NamesOf({c.file}, TemplateRules(c.prefix)),
                  std::vector<std::wstring>{std::wstring(c.expected) + L"0" + ext});
    }
}

TEST_F(Tokens, CountTheFilesWhoseDateTakenIsTheModifiedDate) {
    int fallbacks = -1;
    const auto names =
        NamesOf({"exif.jpg", "corrupt.jpg", "plain.tif", "digitized.tif", "tagged.mp3"},
                TemplateRules(L"{taken:YYYYMMDD}_"), &fallbacks);
    EXPECT_EQ(names,
              (std::vector<std::wstring>{L"20210304_0.jpg", L"20200102_1.jpg", L"20200102_2.tif",
                                         L"20191231_3.tif", L"20200102_4.mp3"}));
    EXPECT_EQ(fallbacks, 3);
    NamesOf({"exif.jpg"}, TemplateRules(L"{mtime}"), &fallbacks);
    EXPECT_EQ(fallbacks, 0);
}

// The key of an order by date taken: EXIF's date, else the modified time, else 0.
TEST_F(Tokens, GiveEachEntryItsDateTakenAsASortKey) {
    CAdapterFileList list;
    for (const char* file : {"exif.jpg", "plain.jpg", "digitized.tif", "missing.jpg"})
        list.AddEntry(s_folder + "/" + file);
    SettleAddedEntries(list, RuleSet());
    EXPECT_EQ(list.fileFacts().takenKeys(list.data()),
              (std::vector<int64_t>{20210304050607, 20200102030405, 20191231235958, 0}));
}

TEST(TemplateTokens, UnknownTokensAndBadFormatsKeepTheTextAsTyped) {
    struct Case {
        const wchar_t* prefix;
        const wchar_t* suffix;
        const wchar_t* bad;
        const wchar_t* shown;  // the field with the bad token stays as typed, the other works
    };
    const Case cases[] = {
        {L"{nme}_", L"", L"{nme}", L"{nme}_0.txt"},
        {L"{mtime:YYYQ}", L"", L"{mtime:YYYQ}", L"{mtime:YYYQ}0.txt"},
        {L"{mtime:}", L"", L"{mtime:}", L"{mtime:}0.txt"},
        {L"{name:YYYY}", L"", L"{name:YYYY}", L"{name:YYYY}0.txt"},
        {L"{Name}", L"", L"{Name}", L"{Name}0.txt"},
        {L"a}b{name}", L"", L"}", L"a}b{name}0.txt"},
        {L"{name", L"", L"{name", L"{name0.txt"},
        {L"{name}_", L"_{x}{name}", L"{x}", L"f_0_{x}{name}.txt"},
        {L"{{name}}", L"}}", L"", L"{name}0}.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bad);
        const RuleSet rules = TemplateRules(c.prefix, c.suffix);
        EXPECT_EQ(BadTemplateToken(rules), c.bad);
        CAdapterFileList list;
        list.AddEntry("/pics/f.txt");
        SettleAddedEntries(list, rules);
        EXPECT_EQ(test::ShownNewNames(list), std::vector<std::wstring>{c.shown});
    }
    // A text of another rule is no template.
    RuleSet replace = TemplateRules(L"{nme}");
    replace.operation = RenameOperation::ReplaceInName;
    EXPECT_EQ(BadTemplateToken(replace), L"");
}

TEST(TemplateTokens, TagTextsAreMadeSafeForAName) {
    EXPECT_EQ(NameSafeText("a/b\\c\nd\te\x7F"), "a_b_c_d_e_");
    EXPECT_EQ(NameSafeText("第一\xE2\x80\xA8首"), "第一_首");  // U+2028 line separator
    EXPECT_EQ(NameSafeText(std::string(300, 'x')).size(), 255u);
    // Cut at a character's end, never inside it.
    EXPECT_EQ(NameSafeText("x" + std::string(253, 'y') + "字"), "x" + std::string(253, 'y'));
    FileFacts facts;
    facts.camera = "a:b*c";
    TokenSource source;
    source.facts = &facts;
    source.partsRead = kFactPhoto;
    std::string out;
    TemplateText(L"{camera}").appendTo(out, source);
    EXPECT_EQ(out, "a:b*c");
    source.windowsNames = true;
    out.clear();
    TemplateText(L"{camera}").appendTo(out, source);
    EXPECT_EQ(out, "a_b_c");
}

// The values stay with their files when the list is sorted and thinned, and are read again
// when a file is added again.
TEST(FileFacts, FollowTheirFilesAndAreReadAgainWhenAddedAgain) {
    test::TempFolder folder;
    const std::string a = folder.file("a.txt");
    const std::string b = folder.file("b.txt");
    SetModified(a, 2001, 1, 1, 0, 0, 0);
    SetModified(b, 2002, 2, 2, 0, 0, 0);
    const RuleSet rules = TemplateRules(L"{mtime:YYYY}_");
    CAdapterFileList list;
    test::RecordingListener listener;
    list.setListener(&listener);
    list.AddEntry(a);
    list.AddEntry(b);
    SettleAddedEntries(list, rules);
    RefreshPreviewWhenRead(list, rules);
    EXPECT_EQ(test::ShownNewNames(list), (std::vector<std::wstring>{L"2001_0.txt", L"2002_1.txt"}));
    ASSERT_TRUE(list.SortEntries(CAdapterFileList::SortKey::Name, true));
    RefreshPreviewWhenRead(list, rules);
    EXPECT_EQ(test::ShownNewNames(list), (std::vector<std::wstring>{L"2002_0.txt", L"2001_1.txt"}));
    // Kept while the file stays listed, however it changes on disk...
    SetModified(a, 2003, 3, 3, 0, 0, 0);
    ASSERT_TRUE(list.RemoveAt(0));
    RefreshPreviewWhenRead(list, rules);
    EXPECT_EQ(test::ShownNewNames(list), (std::vector<std::wstring>{L"2001_0.txt"}));
    // ... read again when it is added again.
    list.AddEntry(a);
    SettleAddedEntries(list, rules);
    RefreshPreviewWhenRead(list, rules);
    EXPECT_EQ(test::ShownNewNames(list), (std::vector<std::wstring>{L"2003_0.txt"}));
}

// A read of 10,000 files held at a gate in every worker, then cancelled by Esc or by another
// rule: nothing more is read, and the next preview that needs the values reads them all.
TEST(FileFacts, ACancelledReadStopsAndTheNextPreviewResumesIt) {
    test::TempFolder folder;
    constexpr int kFiles = 10000;
    for (int i = 0; i < kFiles; ++i) {
        const std::string path = folder.path() + "/" + std::to_string(i);
        std::ofstream(path).put('x');
    }
    const RuleSet tokens = TemplateRules(L"{mtime:YYYY}-");
    for (const bool byAnotherRule : {false, true}) {
        SCOPED_TRACE(byAnotherRule ? "another rule" : "Esc");
        CAdapterFileList list;
        for (int i = 0; i < kFiles; ++i)
            list.AddEntry(folder.path() + "/" + std::to_string(i));
        test::Gate gate;
        list.fileFacts().setReadHook([&gate](size_t) { gate.pass(); });
        SettleAddedEntries(list, tokens);
        while (gate.arrived() == 0)
            std::this_thread::yield();
        EXPECT_TRUE(list.fileFacts().progress().running);
        EXPECT_EQ(list.fileFacts().progress().total, kFiles);
        // The preview did not wait: nothing was read when it was made.
        EXPECT_EQ(list.textsOf(kFiles - 1).newName, L"-9999");
        if (byAnotherRule)
            RefreshPreview(list, TemplateRules(L"plain"));
        else
            list.fileFacts().cancel();
        EXPECT_FALSE(list.fileFacts().progress().running);
        gate.open();
        list.fileFacts().wait();
        EXPECT_EQ(list.fileFacts().progress().done, 0);
        list.fileFacts().setReadHook({});
        RefreshPreviewWhenRead(list, tokens);
        const std::wstring year = list.textsOf(0).newName.substr(0, 4);
        EXPECT_EQ(year.size(), 4u);
        EXPECT_EQ(list.textsOf(kFiles - 1).newName, year + L"-9999");
    }
}

}  // namespace
}  // namespace qm
