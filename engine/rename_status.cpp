#include "engine/rename_status.h"

#include <sys/stat.h>

#include "platform/rename_no_replace.h"

namespace qm {

EntryState StateOfFailedRename(int error, const FileSystemKind& kind, const std::string& source) {
    switch (ClassifyRenameError(error)) {
        case RenameErrorClass::Missing: {
            struct stat st {};
            if (kind.windowsNames && lstat(source.c_str(), &st) == 0)
                return EntryState::IllegalName;
            return EntryState::Modified;
        }
        case RenameErrorClass::TooLong:
            return EntryState::NameTooLong;
        case RenameErrorClass::Exists:
            return EntryState::Exists;
        case RenameErrorClass::Invalid:
            return EntryState::IllegalName;
        case RenameErrorClass::Other:
            break;
    }
    return EntryState::Failed;
}

}  // namespace qm
