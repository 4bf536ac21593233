#pragma once

#include "engine/file_entry.h"
#include "platform/rename_no_replace.h"

namespace qm {

// The status texts a rename writes into FileEntry::renameState.
inline constexpr const wchar_t* kStateRenamed = L"重命名成功";
inline constexpr const wchar_t* kStateIllegalName = L"文件名非法";
inline constexpr const wchar_t* kStateNameTooLong = L"文件名过长";
inline constexpr const wchar_t* kStateModified = L"文件被修改";
inline constexpr const wchar_t* kStateExists = L"文件已存在";
inline constexpr const wchar_t* kStateFailed = L"重命名失败";

// A target of L UTF-16 units (folder + new name + new extension) counts as too long when L - 1
// exceeds this limit, that is from 257 units on: its "missing" and "refused" failures are then
// reported as a name too long.
inline constexpr int kTargetLengthLimit = 255;

// The status text for a rename of entry that failed with the given class of error.
const wchar_t* FailureState(RenameErrorClass error, const FileEntry& entry);

}  // namespace qm
