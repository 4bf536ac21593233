#include "services/settings/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <string_view>

#include "platform/code_page.h"
#include "platform/file_write.h"
#include "platform/user_folders.h"
#include "services/settings/app_info.h"
#include "services/settings/build_settings.h"
#include "services/settings/ini_file.h"
#include "services/settings/log_file.h"

namespace qm {
namespace {

constexpr char kSection[] = "App";
constexpr char kDefaultSid[] = "001";
constexpr char kDefaultPid[] = "130";

std::string settingsFilePath() {
    const std::string folder = DataFolderPath();
    return folder.empty() ? std::string() : folder + "config.ini";
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// True when others cannot have put anything in the folder: a real folder (not a link) of this
// user that neither group nor others may write. Nothing there yet is fine as well: the folder
// is then made with mode 0700, and the next call checks what was made.
bool noOneElseWrites(const std::string& path) {
    struct stat info {};
    if (lstat(withoutTrailingSlash(path).c_str(), &info) != 0) {
        return true;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 022) == 0;
}

// The fallback: a folder in the temporary folder that only this user may enter.
std::string privateFallbackFolder() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string base = tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
    const std::string folder =
        withoutTrailingSlash(base) + "/quillmark-data-" + std::to_string(geteuid());
    mkdir(folder.c_str(), 0700);
    struct stat info {};
    if (lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid() ||
        (info.st_mode & 077) != 0) {
        return {};
    }
    return folder + "/";
}

// Tells the log, once per refused folder and process, why the settings live elsewhere.
void warnAboutRefusedFolder(const std::string& refused, const std::string& used) {
    static std::mutex guard;
    static std::string warnedFor;
    {
        std::lock_guard<std::mutex> lock(guard);
        if (warnedFor == refused) {
            return;
        }
        warnedFor = refused;
    }
    CreateFolders(used + "log/");
    WriteLogFile("The data folder " + refused +
                 " is not a folder of this user closed to others' writes; using " +
                 (used.empty() ? std::string("none") : used) + " instead.\n");
}

// Creates config.ini with its defaults unless it exists; never replaces an existing file,
// even one that another instance creates at the same moment.
void createDefaultSettingsFile(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return;
    }
    const std::string content = std::string("[App]\r\n") + "sid = " + kDefaultSid + "\r\n" +
                                "pid = " + kDefaultPid + "\r\n" + "fsi = 2\r\n";
    std::string_view rest = content;
    while (!rest.empty()) {
        const ssize_t written = write(fd, rest.data(), rest.size());
        if (written <= 0) {
            break;
        }
        rest.remove_prefix(static_cast<size_t>(written));
    }
    close(fd);
}

}  // namespace

std::string DataFolderPath() {
    const std::string home = UserDataHome();
    const std::string preferred = (home.empty() ? std::string("/") : home + "/") + "Quillmark/";
    // A folder that others may write could hold a config.ini, a copy or a log that is a link
    // to any file of this user; such a folder is not used at all.
    if (!home.empty() && noOneElseWrites(preferred) && noOneElseWrites(preferred + "log/")) {
        return preferred;
    }
    const std::string fallback = privateFallbackFolder();
    if (!fallback.empty()) {
        warnAboutRefusedFolder(preferred, fallback);
    }
    return fallback;
}

std::string LogFolderPath() {
    const std::string folder = DataFolderPath();
    return folder.empty() ? std::string() : folder + "log/";
}

std::wstring GetDataFolder() {
    return DecodeLocale(DataFolderPath());
}

std::wstring GetLogFolder() {
    return DecodeLocale(LogFolderPath());
}

void EnsureDataFolders() {
    const std::string folder = DataFolderPath();
    if (folder.empty()) {
        return;
    }
    // A fresh home may lack the data home itself, so missing parents are made too.
    CreateFolders(folder);
    CreateFolders(folder + "log/");
    const std::string settings = settingsFilePath();
    if (!settings.empty() && !PathExists(settings)) {
        createDefaultSettingsFile(settings);
    }
}

void InitAppInfo() {
    EnsureDataFolders();
    AppInfoRecord& info = AppInfo();
    info.settingsPath = settingsFilePath();
    const IniFileState state = CheckIniFile(info.settingsPath);
    if (state == IniFileState::NotRegular || state == IniFileState::TooLarge) {
        // The file is left as it is; the defaults below hold for this run.
        WriteLogFile(std::string("config.ini is ") +
                     (state == IniFileState::TooLarge ? "larger than 1 MB" : "not a regular file") +
                     "; it is left alone and the default settings are used.\n");
    }
    const std::string sid = IniReadString(kSection, "sid", "", info.settingsPath);
    info.sid = sid.empty() ? kDefaultSid : sid;
    const std::string pid = IniReadString(kSection, "pid", "", info.settingsPath);
    info.pid = pid.empty() ? kDefaultPid : pid;
    info.updateAvailable = false;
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
