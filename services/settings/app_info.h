#pragma once

#include <string>

namespace qm {

/// The process-wide record of the product's identity and of what the start-up request learnt.
/// Only the main thread writes it, and only during start-up (InitAppInfo, SetProductConstants,
/// the start-up information request); afterwards any thread may read it without a lock, the
/// crash report's thread included.
struct AppInfoRecord {
    std::string settingsPath;        ///< full path of config.ini, narrow (file-system bytes)
    std::string pid;                 ///< product identifier, "130" by default
    std::string versionCode;         ///< "443" for version 4.4.3
    std::string sid;                 ///< source identifier, "001" by default
    bool updateAvailable = false;    ///< the start-up reply announced a newer version
    std::string install;             ///< "2" at the first start after config.ini was made, else "1"
    std::string versionInformation;  ///< pid + versionCode + sid
    std::wstring qq;                 ///< customer-service contact number from the start-up reply
    std::wstring web;  ///< the product's web address: the home page until the reply names one
    std::wstring updateMemo;  ///< description of the newer version, lines split already
};

/// The one record. It exists from its first use, which may come before main(), until the
/// process ends.
AppInfoRecord& AppInfo();

}  // namespace qm
