#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The INI dialect of config.ini. Every line is compared after StripSpaces; the first matching
// line wins; a section header matches only as "[" + section + "]" exactly; there is no comment
// syntax. Keys and sections compare case-sensitively. The file is narrow text in the locale's
// character set, and every line the writer produces ends with CR LF.
namespace qm {

/// The largest settings file read, in bytes. A larger one is left alone: reads give their
/// defaults and writes fail.
inline constexpr size_t kMaxIniFileBytes = 1024 * 1024;

/// Whether a settings file may be read: only a regular file of at most kMaxIniFileBytes is.
/// Anything else (a FIFO, a device, a folder) is refused without waiting on it.
enum class IniFileState { Usable, Unreadable, NotRegular, TooLarge };
IniFileState CheckIniFile(const std::string& path);

/// The line without any space character (code 32). Tabs and everything else stay.
std::string StripSpaces(std::string_view line);

/// The value of key in section, without spaces; def when the file cannot be read or is
/// refused (CheckIniFile), the section
/// or the key is missing, or the key's "=" has nothing after it.
std::string IniReadString(const std::string& section, const std::string& key,
                          const std::string& def, const std::string& path);

/// IniReadString read the way atoi reads a number (0 when there are no digits).
int IniReadInt(const std::string& section, const std::string& key, int def,
               const std::string& path);

/// Sets key in section to value, keeping every other line as it was. A copy of the new
/// content is left beside the file as path + ".zbk", and the file itself is replaced in one
/// step, so that it always holds either its old or its new content. True when the file now
/// holds the value; false (and the file unchanged) when the file cannot be read or the new
/// content cannot be written.
bool IniWriteString(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& path);

}  // namespace qm
