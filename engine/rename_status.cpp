#include "engine/rename_status.h"

#include "platform/file_name_text.h"

namespace qm {

namespace {

bool targetTooLong(const FileEntry& entry) {
    const int length =
        Utf16Length(entry.folder) + Utf16Length(entry.newName) + Utf16Length(entry.newExt);
    return length - 1 > kTargetLengthLimit;
}

// An empty name whose extension is nothing but a dot and spaces: the target name is empty.
bool onlyADotAndSpaces(const FileEntry& entry) {
    if (!entry.newName.empty() || entry.newExt.empty())
        return false;
    return entry.newExt.find_first_not_of(L' ', 1) == std::wstring::npos;
}

}  // namespace

const wchar_t* FailureState(RenameErrorClass error, const FileEntry& entry) {
    switch (error) {
        case RenameErrorClass::Missing:
            return targetTooLong(entry) ? kStateNameTooLong : kStateModified;
        case RenameErrorClass::TooLong:
            return kStateNameTooLong;
        case RenameErrorClass::Exists:
            return onlyADotAndSpaces(entry) ? kStateIllegalName : kStateExists;
        case RenameErrorClass::Invalid:
            return targetTooLong(entry) ? kStateNameTooLong : kStateIllegalName;
        case RenameErrorClass::Other:
            break;
    }
    return kStateFailed;
}

}  // namespace qm
