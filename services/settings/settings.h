#pragma once

#include <string>

// The per-user data folder ("Quillmark/" under the user's data home), its settings file
// config.ini (section "App") and its log folder, and the start-up steps that fill AppInfo().
namespace qm {

/// The data folder with a trailing '/', built afresh on every call. It is "Quillmark/" in
/// the user's data home unless that folder (or its log folder) is a link, belongs to someone
/// else or may be written by group or others: then a private fallback,
/// "$TMPDIR/quillmark-data-<uid>/" (made with mode 0700 and checked), is used, and a log line
/// in it says so once per process. Empty when the fallback is not private either: nothing is
/// then read or written.
std::wstring GetDataFolder();
/// The log folder ("log/" in the data folder) with a trailing '/'.
std::wstring GetLogFolder();

/// The same folders as file-system bytes, for opening files in them.
std::string DataFolderPath();
std::string LogFolderPath();

/// Creates the data folder (with any missing parents), the log folder, and config.ini with its
/// four default lines when they are missing. Failures are not reported: readers then fall back
/// to their defaults and writers report false.
void EnsureDataFolders();

/// Runs once at process start, before anything else: EnsureDataFolders, then fills
/// settingsPath, sid, pid, updateAvailable and install of AppInfo() and marks the first start
/// as seen ("fsi" = "1").
void InitAppInfo();

/// Fills versionCode, web (the home page) and versionInformation of AppInfo(). Called during
/// start-up after the UI definition has been loaded.
void SetProductConstants();

/// The value of key in section "App", with every "@" read as a space; empty when missing.
std::wstring ReadSetting(const std::wstring& key);

/// Stores value under key in section "App", every space written as "@" so that it survives
/// the dialect's space stripping. True when the file now holds it.
bool WriteSetting(const std::wstring& key, const std::wstring& value);

}  // namespace qm
