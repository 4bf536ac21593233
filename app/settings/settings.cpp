/*
 * Locates the per-user data and log folders, creates config.ini with defaults on first use and
 * loads AppInfo from it. InitAppInfo stores settingsPath and reads sid and pid.
 * SetProductConstants needs those to build versionInformation, so it runs after InitAppInfo.
 * ReadSetting and WriteSetting go through the settingsPath it stored.
 */
#include "app/settings/settings.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "app/settings/app_info.h"
#include "app/settings/atomic_file.h"
#include "app/settings/build_settings.h"
#include "app/settings/ini_file.h"
#include "platform/code_page.h"
#include "platform/user_folders.h"

namespace qm {
namespace {

constexpr char kSection[] = "App";
constexpr char kDefaultSid[] = "001";
constexpr char kDefaultPid[] = "130";

std::string settingsFilePath() {
    return DataFolderPath() + "config.ini";
}

// Creates config.ini with its defaults unless it exists; never replaces an existing file,
// even one that another instance creates at the same moment.
void createDefaultSettingsFile(const std::string& path) {
    // O_EXCL makes the open fail when the file already exists, so it is never overwritten. Any
    // failure just leaves the defaults unwritten.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return;
    }
    const std::string content = std::string("[App]\r\n") + "sid = " + kDefaultSid + "\r\n" +
                                "pid = " + kDefaultPid + "\r\n" + "fsi = 2\r\n";
    std::string_view rest = content;
    while (!rest.empty()) {
        const ssize_t written = write(fd, rest.data(), rest.size());
        // A short write goes on with the remaining bytes. An error or a zero-byte write stops,
        // leaving the file partly written.
        if (written <= 0) {
            break;
        }
        rest.remove_prefix(static_cast<size_t>(written));
    }
    close(fd);
}

}  // namespace

std::string DataFolderPath() {
    return UserDataHome() + "/Quillmark/";
}

std::string LogFolderPath() {
    return DataFolderPath() + "log/";
}

std::wstring GetDataFolder() {
    return DecodeLocale(DataFolderPath());
}

std::wstring GetLogFolder() {
    return DecodeLocale(LogFolderPath());
}

void EnsureDataFolders() {
    // A fresh home may lack the data home itself, so missing parents are made too.
    CreateFolders(DataFolderPath());
    CreateFolders(LogFolderPath());
    const std::string settings = settingsFilePath();
    if (!PathExists(settings)) {
        createDefaultSettingsFile(settings);
    }
}

void InitAppInfo() {
    EnsureDataFolders();
    AppInfoRecord& info = AppInfo();
    info.settingsPath = settingsFilePath();
    const std::string sid = IniReadString(kSection, "sid", "", info.settingsPath);
    info.sid = sid.empty() ? kDefaultSid : sid;
    const std::string pid = IniReadString(kSection, "pid", "", info.settingsPath);
    info.pid = pid.empty() ? kDefaultPid : pid;
    info.updateAvailable = false;
    // fsi is read before "1" is written back. The first start after creation reads the default
    // file's 2, and every later start reads 1; without a readable file the fallback is 1.
    const int firstStart = IniReadInt(kSection, "fsi", 1, info.settingsPath);
    IniWriteString(kSection, "fsi", "1", info.settingsPath);
    info.install = std::to_string(firstStart);
}

void SetProductConstants() {
    AppInfoRecord& info = AppInfo();
    info.versionCode = VersionCode();
    info.web = DecodeUtf8(HomePageAddress());
    info.versionInformation = info.pid + info.versionCode + info.sid;
}

std::wstring ReadSetting(const std::wstring& key) {
    std::wstring value =
        DecodeLocale(IniReadString(kSection, EncodeLocale(key), "", AppInfo().settingsPath));
    // IniReadString strips every space, so WriteSetting stores spaces as '@' and they are turned
    // back here. A literal '@' in a value comes back as a space.
    std::replace(value.begin(), value.end(), L'@', L' ');
    return value;
}

bool WriteSetting(const std::wstring& key, const std::wstring& value) {
    std::wstring stored = value;
    std::replace(stored.begin(), stored.end(), L' ', L'@');
    return IniWriteString(kSection, EncodeLocale(key), EncodeLocale(stored),
                          AppInfo().settingsPath);
}

}  // namespace qm
