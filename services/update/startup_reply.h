#pragma once

#include <cstddef>
#include <string>

#include "services/settings/app_info.h"

// Reading the start-up information service's reply: a JSON object whose "errno" says whether
// it succeeded and whose "res" holds the newest version, its description and contact entries.
namespace qm {

/// True when the service's version code is newer than ours: the two texts compared byte by
/// byte as unsigned values, as strcmp does. "444" and "45" are newer than "443"; "1000" is not.
bool IsNewerVersion(const std::string& offered, const std::string& current);

/// The longest description of a new version kept, in UTF-8 bytes: more than a dialog shows.
inline constexpr size_t kMaxUpdateMemoBytes = 4096;
/// The longest "LoadUrl" read, in UTF-8 bytes: room for a contact number and a web address.
inline constexpr size_t kMaxLoadUrlBytes = 4096;

/// The description of the newest version for the dialog: UTF-8 to wide text, every ","
/// turned into two spaces and a line feed. Only its first kMaxUpdateMemoBytes bytes are read,
/// ending before a character that does not fit whole.
std::wstring UpdateMemoText(const std::string& utf8Memo);

/// The contact entries of "LoadUrl" ("name:value" separated by ";"), names and values turned
/// to lower case. Only "qq" and "web" are kept; a later entry of the same name wins. An entry
/// name not present leaves its field untouched. A text longer than kMaxLoadUrlBytes is not
/// read at all: no entries.
struct ContactEntries {
    bool hasQq = false;
    std::wstring qq;
    bool hasWeb = false;
    std::wstring web;
};
ContactEntries ParseLoadUrl(const std::string& utf8LoadUrl);

/// Applies a reply body to info. The body is read up to its first NUL byte and parsed with
/// jsoncpp's default reader settings; nothing changes when it is not JSON, when the text form
/// of "errno" is not exactly "1000" (a text, or a number in decimal), or when the root is not
/// an object. Missing members read as empty texts, and so do members that are arrays or
/// objects. Sets updateAvailable when "res"."OlVersion" is newer than info.versionCode;
/// updateMemo when "UpdateMemo" is not empty; qq and web from "LoadUrl". A "web" entry that
/// is not an http or https address is ignored, so the product's home page stays. Returns true
/// when the reply was accepted ("errno" 1000).
bool ApplyStartupReply(const std::string& body, AppInfoRecord& info);

}  // namespace qm
