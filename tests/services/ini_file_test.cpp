/*
 * Pins down the INI dialect of IniReadString, IniReadInt and IniWriteString. Keys and section
 * headers match after every space is removed and are compared by case. Only the first section of a
 * name and the first non-empty match count, and there is no comment syntax. A write replaces the
 * first matching line as "key = value", inserts before the next section or appends the section,
 * and turns every line end into CR LF. It also leaves a ".zbk" copy equal to the new content.
 * Further tests cover failing writes, links and permissions, and WriteNewFile, which refuses any
 * name that already exists.
 */
#include "services/settings/ini_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <optional>

#include "platform/file_write.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

using test::ReadFile;
using test::WriteFile;

// Every test gets a fresh temporary folder, so config.ini never carries over between tests.
class IniFileTest : public test::TempFolderTest {
protected:
    std::string path() const { return temp() + "/config.ini"; }
};

// name only labels a failing case in the test output.
struct ReadCase {
    const char* name;
    const char* content;
    const char* key;
    const char* expected;
};

TEST_F(IniFileTest, ReadsTheDialect) {
    // Spaces are dropped from key and value alike, so " s i d   =   0 4 2 " reads as "042", while
    // tabs are kept. An empty value counts as absent: the search goes on to a later line, or the
    // default is returned.
    const ReadCase cases[] = {
        {"plain", "[App]\r\nsid = 001\r\n", "sid", "001"},
        {"spaces everywhere", "[App]\r\n s i d   =   0 4 2 \r\n", "sid", "042"},
        {"header with spaces", "[ A p p ]\r\nsid=7\r\n", "sid", "7"},
        {"line feeds only", "[App]\nsid=5\n", "sid", "5"},
        {"no line end at the end", "[App]\r\nsid=5", "sid", "5"},
        {"nothing after the equals sign", "[App]\r\npid =\r\npid = 9\r\n", "pid", "9"},
        {"empty value only", "[App]\r\npid =\r\n", "pid", "default"},
        {"first match wins", "[App]\r\nsid=1\r\nsid=2\r\n", "sid", "1"},
        {"longer key is another key", "[App]\r\nsidx=1\r\nsid=2\r\n", "sid", "2"},
        {"key compares by case", "[App]\r\nSID=1\r\n", "sid", "default"},
        {"section compares by case", "[app]\r\nsid=1\r\n", "sid", "default"},
        {"no comment syntax", "[App]\r\n;sid=1\r\n#sid=2\r\n", "sid", "default"},
        {"tabs stay", "[App]\r\nsid=\t1\r\n", "sid", "\t1"},
        {"key before the section", "sid=1\r\n[App]\r\n", "sid", "default"},
        {"next section ends the search", "[App]\r\n[Other]\r\nsid=1\r\n", "sid", "default"},
        {"only the first section of the name", "[App]\r\na=1\r\n[App]\r\nsid=2\r\n", "sid",
         "default"},
        {"equals signs in the value", "[App]\r\nurl=a=b\r\n", "url", "a=b"},
        {"empty file", "", "sid", "default"},
    };
    for (const ReadCase& c : cases) {
        // Each case overwrites the same file, so no case sees another's content.
        WriteFile(path(), c.content);
        EXPECT_EQ(IniReadString("App", c.key, "default", path()), c.expected) << c.name;
    }
    // A missing file gives the default, like a missing key.
    EXPECT_EQ(IniReadString("App", "sid", "default", temp() + "/missing.ini"), "default");
}

TEST_F(IniFileTest, ReadsNumbersLikeAtoi) {
    // The value converts like atoi: an optional sign, digits up to the first other character, 0
    // when none lead, and leading whitespace such as the tab skipped. The case without the key
    // gives the default 1.
    const std::pair<const char*, int> cases[] = {
        {"[App]\r\nfsi=2\r\n", 2},     {"[App]\r\nfsi=-3\r\n", -3}, {"[App]\r\nfsi=+4\r\n", 4},
        {"[App]\r\nfsi=12ab\r\n", 12}, {"[App]\r\nfsi=ab\r\n", 0},  {"[App]\r\n", 1},
        {"[App]\r\nfsi=\t5\r\n", 5},
    };
    for (const auto& [content, expected] : cases) {
        WriteFile(path(), content);
        EXPECT_EQ(IniReadInt("App", "fsi", 1, path()), expected) << content;
    }
}

struct WriteCase {
    const char* name;
    const char* before;
    const char* key;
    const char* value;
    const char* after;
};

TEST_F(IniFileTest, WritesTheDialect) {
    // Only the matched line is rewritten, and it takes the "key = value" form whatever its spacing
    // was, as "spaced header and key" shows. A last line without a line end gets CR LF before the
    // new line is added.
    const WriteCase cases[] = {
        {"replaces the value", "[App]\r\nsid = 001\r\nfsi = 2\r\n", "fsi", "1",
         "[App]\r\nsid = 001\r\nfsi = 1\r\n"},
        {"inserts before the next section", "[App]\r\nsid = 001\r\n[Other]\r\nx=1\r\n",
         "frameState", "max", "[App]\r\nsid = 001\r\nframeState = max\r\n[Other]\r\nx=1\r\n"},
        {"appends the section", "[Other]\r\nx=1\r\n", "frameState", "normal",
         "[Other]\r\nx=1\r\n[App]\r\nframeState = normal\r\n"},
        {"empty file", "", "fsi", "1", "[App]\r\nfsi = 1\r\n"},
        {"appends at the end of the section", "[App]\r\nsid = 001", "fsi", "1",
         "[App]\r\nsid = 001\r\nfsi = 1\r\n"},
        {"takes a line with nothing after the equals sign", "[App]\r\npid =\r\n", "pid", "7",
         "[App]\r\npid = 7\r\n"},
        {"only the first match", "[App]\r\nsid=1\r\nsid=2\r\n", "sid", "3",
         "[App]\r\nsid = 3\r\nsid=2\r\n"},
        {"only the first section", "[App]\r\na=1\r\n[App]\r\nb=2\r\n", "b", "3",
         "[App]\r\na=1\r\nb = 3\r\n[App]\r\nb=2\r\n"},
        {"other lines unchanged, line ends made CR LF", "; note\n[App]\nk=v\n\n[X]\n y = 1 \n",
         "fsi", "1", "; note\r\n[App]\r\nk=v\r\n\r\nfsi = 1\r\n[X]\r\n y = 1 \r\n"},
        {"spaced header and key", "[ App ]\r\n f s i = 2\r\n", "fsi", "1",
         "[ App ]\r\nfsi = 1\r\n"},
        {"a longer key stays", "[App]\r\nfsix=1\r\n", "fsi", "1", "[App]\r\nfsix=1\r\nfsi = 1\r\n"},
    };
    for (const WriteCase& c : cases) {
        WriteFile(path(), c.before);
        EXPECT_TRUE(IniWriteString("App", c.key, c.value, path())) << c.name;
        EXPECT_EQ(ReadFile(path()), c.after) << c.name;
        // After every successful write the copy matches the file byte for byte.
        EXPECT_EQ(ReadFile(path() + ".zbk"), c.after) << c.name;
    }
}

TEST_F(IniFileTest, WriteToAMissingFileFails) {
    // The writer does not create the file, so a missing file makes the write fail and leaves
    // nothing behind.
    EXPECT_FALSE(IniWriteString("App", "fsi", "1", path()));
    EXPECT_FALSE(test::Exists(path()));
}

TEST_F(IniFileTest, AFailedReplacementKeepsTheOldContent) {
    const std::string before = "[App]\r\nsid = 001\r\n";
    WriteFile(path(), before);
    // A folder where the writer puts its temporary file makes that step fail for real,
    // whoever runs the test.
    const std::string blocker = path() + "." + std::to_string(getpid()) + ".tmp";
    ASSERT_EQ(mkdir(blocker.c_str(), 0700), 0);

    EXPECT_FALSE(IniWriteString("App", "frameState", "max", path()));
    EXPECT_EQ(ReadFile(path()), before);
    // The copy holds the new content, as after a failed copy-back.
    EXPECT_EQ(ReadFile(path() + ".zbk"), before + "frameState = max\r\n");
    // Reads still work on the unchanged file after the failed write.
    EXPECT_EQ(IniReadString("App", "sid", "", path()), "001");
}

TEST_F(IniFileTest, AFullDiskKeepsTheOldContent) {
    const std::string before = "[App]\r\nsid = 001\r\n";
    WriteFile(path(), before);
    // A file size limit below the new content's size: every write of it fails with EFBIG.
    const std::string big(8192, 'x');
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going past RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process; with it ignored,
    // the write fails with EFBIG instead.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // 4096 bytes is less than the 8192-byte value alone, so no write of the new content can fit.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = IniWriteString("App", "memo", big, path());
    // The limit and the handler are put back before any assertion, so test output is not bound by
    // them.
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(path()), before);
}

TEST_F(IniFileTest, ReplacementKeepsPermissionsAndLinks) {
    const std::string target = temp() + "/real.ini";
    WriteFile(target, "[App]\r\n");
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    // The link target is relative, so it resolves inside the temporary folder next to the link.
    ASSERT_EQ(symlink("real.ini", path().c_str()), 0);

    EXPECT_TRUE(IniWriteString("App", "fsi", "1", path()));
    struct stat info {};
    ASSERT_EQ(lstat(path().c_str(), &info), 0);
    // The write goes through the link: config.ini stays a link, and the target keeps mode 0640 and
    // gets the new content.
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(ReadFile(target), "[App]\r\nfsi = 1\r\n");
    // No temporary file is left behind.
    EXPECT_EQ(test::ListFolder(temp()),
              (std::vector<std::string>{"config.ini", "config.ini.zbk", "real.ini"}));
}

// The copy, the temporary file and log files are only ever written as files this user made:
// a link planted at any of their names is not followed.
TEST_F(IniFileTest, PlantedLinksAreNeverWrittenThrough) {
    const std::string victim = temp() + "/victim";
    WriteFile(victim, "keep me");
    WriteFile(path(), "[App]\r\n");
    const std::string temporary = path() + "." + std::to_string(getpid()) + ".tmp";
    ASSERT_EQ(symlink(victim.c_str(), temporary.c_str()), 0);
    // With a link planted at the temporary name, the write still succeeds and the victim is
    // untouched.
    EXPECT_TRUE(IniWriteString("App", "fsi", "1", path()));
    EXPECT_EQ(ReadFile(path()), "[App]\r\nfsi = 1\r\n");
    EXPECT_EQ(ReadFile(victim), "keep me");

    ASSERT_EQ(unlink((path() + ".zbk").c_str()), 0);
    ASSERT_EQ(symlink(victim.c_str(), (path() + ".zbk").c_str()), 0);
    // A link at the copy's name makes the whole write fail, and config.ini keeps its last content.
    EXPECT_FALSE(IniWriteString("App", "fsi", "2", path()));
    EXPECT_EQ(ReadFile(path()), "[App]\r\nfsi = 1\r\n");
    EXPECT_EQ(ReadFile(victim), "keep me");

    const std::string log = temp() + "/1.log";
    ASSERT_EQ(symlink(victim.c_str(), log.c_str()), 0);
    EXPECT_FALSE(WriteNewFile(log, "reply"));
    EXPECT_FALSE(WriteNewFile(victim, "reply")) << "an existing file is not written either";
    EXPECT_EQ(ReadFile(victim), "keep me");
    EXPECT_TRUE(WriteNewFile(temp() + "/2.log", "reply"));
}

}  // namespace
}  // namespace qm
