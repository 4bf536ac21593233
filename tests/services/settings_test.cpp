/*
 * Tests the settings layer: where the data folder is, what InitAppInfo creates and reads, product
 * constants, settings with spaces, log files, and the refusal of unsafe data folders and odd
 * settings files. SetUp points HOME and XDG_DATA_HOME into the test's temporary folder and clears
 * the global AppInfo record, so each test starts as a fresh user. InitAppInfo fills AppInfo from
 * config.ini and must run before ReadSetting and WriteSetting. EnsureDataFolders lets a test place
 * a config.ini before that first start.
 */
#include "services/settings/settings.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <regex>

#include "platform/utc_time.h"
#include "services/settings/app_info.h"
#include "services/settings/build_settings.h"
#include "services/settings/ini_file.h"
#include "services/settings/log_file.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

using test::ReadFile;
using test::ScopedEnv;
using test::WriteFile;

// A fresh user: the data home does not exist yet, and HOME points at an empty folder.
class SettingsTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        // Held in optionals, so each variable is set for exactly the span from SetUp to TearDown
        // rather than a block scope.
        m_home.emplace("HOME", temp() + "/home");
        m_dataHome.emplace("XDG_DATA_HOME", temp() + "/data");
        // AppInfo returns a shared record; resetting it keeps values from an earlier test out of
        // this one.
        AppInfo() = AppInfoRecord{};
    }
    void TearDown() override {
        // The variables are restored before the base class removes or keeps the temporary folder.
        m_dataHome.reset();
        m_home.reset();
        TempFolderTest::TearDown();
    }

    // The data folder is XDG_DATA_HOME plus "/Quillmark/", always with a trailing slash.
    std::string dataFolder() const { return temp() + "/data/Quillmark/"; }
    std::string configPath() const { return dataFolder() + "config.ini"; }

private:
    std::optional<ScopedEnv> m_home;
    std::optional<ScopedEnv> m_dataHome;
};

TEST_F(SettingsTest, FoldersComeFromTheDataHome) {
    EXPECT_EQ(DataFolderPath(), dataFolder());
    EXPECT_EQ(LogFolderPath(), dataFolder() + "log/");
    const std::string folder = dataFolder();
    // The wide form is built by widening each byte, which matches only while the temporary path is
    // ASCII.
    EXPECT_EQ(GetDataFolder(), std::wstring(folder.begin(), folder.end()));
    {
        // A relative data home is ignored, as the base directory rules say.
        ScopedEnv relative("XDG_DATA_HOME", "relative/data");
        // Without a usable data home, the folder falls back to HOME plus
        // "/.local/share/Quillmark/".
        EXPECT_EQ(DataFolderPath(), temp() + "/home/.local/share/Quillmark/");
    }
    {
        ScopedEnv unset("XDG_DATA_HOME", std::nullopt);
        EXPECT_EQ(DataFolderPath(), temp() + "/home/.local/share/Quillmark/");
    }
}

TEST_F(SettingsTest, NewUserGetsFoldersAndDefaults) {
    InitAppInfo();
    EXPECT_TRUE(test::Exists(dataFolder() + "log"));
    // A first start writes these defaults in the dialect's "key = value" form with CR LF line
    // ends.
    EXPECT_EQ(ReadFile(configPath()), "[App]\r\nsid = 001\r\npid = 130\r\nfsi = 1\r\n");
    EXPECT_EQ(ReadFile(configPath() + ".zbk"), ReadFile(configPath()));
    const AppInfoRecord& info = AppInfo();
    EXPECT_EQ(info.settingsPath, configPath());
    EXPECT_EQ(info.sid, "001");
    EXPECT_EQ(info.pid, "130");
    // The first start, which had to create the file, reports install "2"; the second start below,
    // with the file present, reports "1".
    EXPECT_EQ(info.install, "2");
    EXPECT_FALSE(info.updateAvailable);

    InitAppInfo();
    EXPECT_EQ(AppInfo().install, "1");
}

TEST_F(SettingsTest, StartReadsTheExistingFile) {
    struct Case {
        const char* name;
        const char* content;
        const char* sid;
        const char* pid;
        const char* install;
    };
    const Case cases[] = {
        {"spaced value", "[App]\r\ns i d = 0 4 2\r\npid = 131\r\nfsi = 2\r\n", "042", "131", "2"},
        {"empty pid", "[App]\r\nsid = 002\r\npid =\r\n", "002", "130", "1"},
        {"no section", "[Other]\r\nsid = 5\r\n", "001", "130", "1"},
    };
    for (const Case& c : cases) {
        // WriteFile does not create folders, so the data folder must exist before the case writes
        // its file.
        EnsureDataFolders();
        WriteFile(configPath(), c.content);
        InitAppInfo();
        EXPECT_EQ(AppInfo().sid, c.sid) << c.name;
        EXPECT_EQ(AppInfo().pid, c.pid) << c.name;
        EXPECT_EQ(AppInfo().install, c.install) << c.name;
        // Whatever fsi held before, each start leaves it at 1.
        EXPECT_EQ(IniReadString("App", "fsi", "", configPath()), "1") << c.name;
    }
}

TEST_F(SettingsTest, UnwritableDataHomeFallsBackToDefaults) {
    // The data home is a file, so nothing can be created beneath it.
    WriteFile(temp() + "/data", "not a folder");
    InitAppInfo();
    EXPECT_EQ(AppInfo().sid, "001");
    EXPECT_EQ(AppInfo().pid, "130");
    EXPECT_EQ(AppInfo().install, "1");
    EXPECT_EQ(ReadSetting(L"frameState"), L"");
    // Without a data folder, nothing can be stored: reads give an empty value and writes return
    // false.
    EXPECT_FALSE(WriteSetting(L"frameState", L"max"));
}

TEST_F(SettingsTest, ProductConstants) {
    ScopedEnv homePage("QM_HOME_PAGE", "https://example.test/主页");
    EnsureDataFolders();
    WriteFile(configPath(), "[App]\r\nsid = 009\r\npid = 777\r\n");
    InitAppInfo();
    SetProductConstants();
    EXPECT_EQ(AppInfo().versionCode, "443");
    // The expected value joins pid, versionCode and sid in that order: 777, 443 and 009 give
    // "777443009".
    EXPECT_EQ(AppInfo().versionInformation, "777443009");
    EXPECT_EQ(AppInfo().web, L"https://example.test/主页");
}

TEST_F(SettingsTest, SettingsKeepSpacesThroughTheAtSign) {
    InitAppInfo();
    EXPECT_EQ(ReadSetting(L"frameState"), L"");
    EXPECT_TRUE(WriteSetting(L"frameState", L"max"));
    EXPECT_EQ(ReadSetting(L"frameState"), L"max");

    EXPECT_TRUE(WriteSetting(L"title", L"批量 重命名 工具"));
    // Each space is stored as "@", so "批量 重命名 工具" is written as "title = 批量@重命名@工具".
    EXPECT_NE(ReadFile(configPath()).find("title = 批量@重命名@工具\r\n"), std::string::npos);
    EXPECT_EQ(ReadSetting(L"title"), L"批量 重命名 工具");

    // An "@" of the value itself comes back as a space.
    EXPECT_TRUE(WriteSetting(L"mail", L"a@b"));
    EXPECT_EQ(ReadSetting(L"mail"), L"a b");
    // Settings writes go through the same writer as IniWriteString, so the copy again matches the
    // file.
    EXPECT_EQ(ReadFile(configPath() + ".zbk"), ReadFile(configPath()));
}

TEST_F(SettingsTest, LogFilesAreNamedByUtcTime) {
    EnsureDataFolders();
    const std::string logFolder = dataFolder() + "log";
    // A second log within the same second gets a number of its own. Retry when the clock
    // crosses a second between the two writes.
    for (int attempt = 0; attempt < 5; ++attempt) {
        // The folder is emptied on each try, so only this try's two logs are listed.
        for (const std::string& name : test::ListFolder(logFolder)) {
            unlink((logFolder + "/" + name).c_str());
        }
        const UtcTime before = CurrentUtcTime();
        // The length 11 keeps the embedded NUL, so this checks that the writer does not stop at
        // it.
        WriteLogFile(std::string("first\0reply", 11));
        WriteLogFile("second");
        const UtcTime after = CurrentUtcTime();
        if (before.second != after.second) {
            continue;
        }
        char stamp[32];
        // Names are the UTC time as YYYYMMDDhhmmss. In the sorted listing, "-2.log" comes first
        // because '-' sorts before '.'.
        std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d%02d%02d%02d", before.year, before.month,
                      before.day, before.hour, before.minute, before.second);
        EXPECT_EQ(
            test::ListFolder(logFolder),
            (std::vector<std::string>{std::string(stamp) + "-2.log", std::string(stamp) + ".log"}));
        EXPECT_EQ(ReadFile(logFolder + "/" + stamp + ".log"), std::string("first\0reply", 11));
        EXPECT_EQ(ReadFile(logFolder + "/" + stamp + "-2.log"), "second");
        return;
    }
    FAIL() << "the clock crossed a second on every attempt";
}

TEST_F(SettingsTest, LogFileKeepsBytesExactly) {
    EnsureDataFolders();
    // NUL, CR LF and bytes that are not UTF-8 all come back unchanged, so no text conversion takes
    // place.
    const std::string bytes("a\0\r\n\xff\xfe", 6);
    WriteLogFile(bytes);
    const std::vector<std::string> names = test::ListFolder(dataFolder() + "log");
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(ReadFile(dataFolder() + "log/" + names[0]), bytes);
}

TEST_F(SettingsTest, LogFileWithoutLogFolderWritesNothing) {
    WriteLogFile("reply");
    // Without EnsureDataFolders, the log writer creates nothing, not even the data folder.
    EXPECT_FALSE(test::Exists(dataFolder()));
}

// A data folder that someone else could have written may hold a config.ini, a copy or a log
// that is a link to any file of this user: the program then keeps to a private fallback and
// says so in that fallback's log.
TEST_F(SettingsTest, ADataFolderOthersMayWriteIsNotUsed) {
    const std::string tmp = temp() + "/tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
    ScopedEnv tmpdir("TMPDIR", tmp);
    // The fallback lives under TMPDIR and is named by the effective user id, so it is private to
    // this user.
    const std::string fallback = tmp + "/quillmark-data-" + std::to_string(geteuid()) + "/";
    const std::string victim = temp() + "/victim";
    const std::string mine = temp() + "/mine";
    ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
    struct Case {
        const char* name;
        std::function<void(const std::string& folder)> make;
    };
    const Case cases[] = {
        {"group may write",
         [](const std::string& f) {
             EXPECT_EQ(mkdir(f.c_str(), 0700), 0);
             EXPECT_EQ(chmod(f.c_str(), 0770), 0);
         }},
        {"others may write",
         [](const std::string& f) {
             EXPECT_EQ(mkdir(f.c_str(), 0700), 0);
             EXPECT_EQ(chmod(f.c_str(), 0703), 0);
         }},
        {"a link to a folder",
         [&](const std::string& f) { EXPECT_EQ(symlink(mine.c_str(), f.c_str()), 0); }},
        {"others may write its log folder",
         [](const std::string& f) {
             EXPECT_EQ(mkdir(f.c_str(), 0700), 0);
             EXPECT_EQ(mkdir((f + "/log").c_str(), 0700), 0);
             EXPECT_EQ(chmod((f + "/log").c_str(), 0777), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own data home, named after the case, so nothing from an earlier case
        // is reused.
        const std::string home = temp() + "/" + c.name;
        ScopedEnv dataHome("XDG_DATA_HOME", home);
        ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
        const std::string folder = home + "/Quillmark";
        // In the link case, the two links below are created inside mine through the planted folder
        // link.
        c.make(folder);
        // The victim is rewritten for each case, so a write through a link in any case would show.
        WriteFile(victim, "keep me");
        // What someone else planted: the settings file and its copy as links to the victim.
        EXPECT_EQ(symlink(victim.c_str(), (folder + "/config.ini").c_str()), 0);
        EXPECT_EQ(symlink(victim.c_str(), (folder + "/config.ini.zbk").c_str()), 0);

        InitAppInfo();
        EXPECT_TRUE(WriteSetting(L"frameState", L"max"));
        EXPECT_EQ(ReadFile(victim), "keep me");
        EXPECT_EQ(DataFolderPath(), fallback);
        EXPECT_EQ(AppInfo().settingsPath, fallback + "config.ini");
        std::string logs;
        for (const std::string& name : test::ListFolder(fallback + "log")) {
            logs += ReadFile(fallback + "log/" + name);
        }
        // The fallback's log names the refused folder with its trailing slash.
        EXPECT_NE(logs.find(folder + "/"), std::string::npos) << logs;
    }
}

// A settings file that is huge or not a file at all is left alone, and a start neither waits
// on it nor reads it: the defaults hold and the log says why.
TEST_F(SettingsTest, AHugeOrSpecialSettingsFileIsLeftAlone) {
    // The header is 18 bytes, so big is the limit plus 18 bytes. Cut to exactly the limit below,
    // it still starts with the header and is read.
    const std::string big = "[App]\r\nsid = 777\r\n" + std::string(kMaxIniFileBytes, '#');
    struct Case {
        const char* name;
        std::function<void(const std::string& path)> make;
    };
    const Case cases[] = {
        {"larger than 1 MB", [&](const std::string& p) { WriteFile(p, big); }},
        {"a FIFO", [](const std::string& p) { EXPECT_EQ(mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const std::string& p) { EXPECT_EQ(mkdir(p.c_str(), 0700), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnsureDataFolders();
        // Leftovers of the previous case are removed, whether file, copy, folder or logs, so each
        // case starts from one kind of entry.
        unlink(configPath().c_str());
        unlink((configPath() + ".zbk").c_str());
        rmdir(configPath().c_str());
        for (const std::string& name : test::ListFolder(dataFolder() + "log")) {
            unlink((dataFolder() + "log/" + name).c_str());
        }
        c.make(configPath());
        struct stat before {};
        // Same inode and size afterwards show the entry was neither replaced nor rewritten.
        ASSERT_EQ(lstat(configPath().c_str(), &before), 0);

        InitAppInfo();
        EXPECT_EQ(AppInfo().sid, "001");
        EXPECT_FALSE(WriteSetting(L"frameState", L"max"));
        struct stat after {};
        ASSERT_EQ(lstat(configPath().c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_FALSE(test::Exists(configPath() + ".zbk"));
        const std::vector<std::string> logs = test::ListFolder(dataFolder() + "log");
        ASSERT_EQ(logs.size(), 1u);
        // Exactly one log is written, and it says why the file was skipped.
        EXPECT_NE(ReadFile(dataFolder() + "log/" + logs[0]).find("config.ini is"),
                  std::string::npos);
    }
    // Exactly the limit is still read.
    rmdir(configPath().c_str());
    WriteFile(configPath(), big.substr(0, kMaxIniFileBytes));
    InitAppInfo();
    EXPECT_EQ(AppInfo().sid, "777");
}

TEST(BuildSettingsTest, EnvironmentOverridesAndEmptyDefaults) {
    {
        ScopedEnv unset("QM_CRASH_REPORT_URL", std::nullopt);
        ScopedEnv unsetBase("QM_SERVICE_BASE_URL", std::nullopt);
        // With the variables unset, these addresses are empty strings.
        EXPECT_EQ(CrashReportEndpoint(), "");
        EXPECT_EQ(ServiceBaseAddress(), "");
    }
    ScopedEnv crash("QM_CRASH_REPORT_URL", "http://127.0.0.1:9/DoLoadLog.php");
    EXPECT_EQ(CrashReportEndpoint(), "http://127.0.0.1:9/DoLoadLog.php");
    ScopedEnv key("QM_SIGNING_KEY", "");
    // A variable set to an empty string gives an empty result.
    EXPECT_EQ(StartupSigningKey(), "");
}

TEST(BuildSettingsTest, MessengerLinkEscapesTheNumber) {
    ScopedEnv unset("QM_MESSENGER_LINK", std::nullopt);
    EXPECT_EQ(MessengerLink("12345"), "tencent://message/?uin=12345");
    EXPECT_EQ(MessengerLink(""), "tencent://message/?uin=");
    // Characters outside digits are percent-encoded: '&' becomes %26, '=' %3D, the space %20 and
    // '#' %23.
    EXPECT_EQ(MessengerLink("1&menu=x #"), "tencent://message/?uin=1%26menu%3Dx%20%23");
    ScopedEnv custom("QM_MESSENGER_LINK", "https://chat.example/{qq}?again={qq}");
    // A template in QM_MESSENGER_LINK has every "{qq}" replaced by the number.
    EXPECT_EQ(MessengerLink("7"), "https://chat.example/7?again=7");
}

}  // namespace
}  // namespace qm
