/*
 * Turns the outcome of a move into the state the list shows. Moved, Blocked and NotSameFile map
 * directly, and a Failed move is read by the class of its errno. Any case left unmatched (an Other
 * error, or NotRun) falls through to Failed. The overload that takes a file-system kind changes
 * only the Missing reading and leaves every other case to the plain mapping.
 */
#include "engine/rename_status.h"

#include <sys/stat.h>

#include "platform/rename_no_replace.h"

namespace qm {

EntryState StateOfMove(const MoveOutcome& outcome) {
    switch (outcome.status) {
        case MoveStatus::Moved:
            return EntryState::Renamed;
        case MoveStatus::Blocked:
            return EntryState::Exists;
        case MoveStatus::NotSameFile:
            return EntryState::Modified;
        case MoveStatus::Failed:
            switch (ClassifyRenameError(outcome.error)) {
                case RenameErrorClass::Missing:
                    return EntryState::Modified;
                case RenameErrorClass::TooLong:
                    return EntryState::NameTooLong;
                case RenameErrorClass::Exists:
                    return EntryState::Exists;
                case RenameErrorClass::Invalid:
                    return EntryState::IllegalName;
                case RenameErrorClass::Other:
                    break;
            }
            break;
        case MoveStatus::NotRun:
            break;
    }
    // Reached by Other errors and by NotRun, so a move that never ran also shows as Failed.
    return EntryState::Failed;
}

EntryState StateOfMove(const MoveOutcome& outcome, const FileSystemKind& kind,
                       const std::string& source) {
    if (outcome.status == MoveStatus::Failed && kind.windowsNames &&
        ClassifyRenameError(outcome.error) == RenameErrorClass::Missing) {
        struct stat st {};
        // lstat looks at the name itself, so a dangling symbolic link still at source counts as
        // present and reads as IllegalName.
        if (lstat(source.c_str(), &st) == 0)
            return EntryState::IllegalName;
    }
    return StateOfMove(outcome);
}

}  // namespace qm
