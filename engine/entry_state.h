#pragma once

#include <cstdint>

namespace qm {

// What the list says about one entry: before a run, what the preview found (pending, unchanged
// or a conflict); during and after a run, where its rename stands. The engine speaks only in
// these codes; the window turns them into texts and icons in one place (ui/state_text.*).
//
// New codes go at the end, so that codes already written somewhere keep their meaning.
enum class EntryState : uint8_t {
    Pending,    // nothing to report yet: waits for the run (or, during a run, is being renamed)
    Renaming,   // taken into the current run and not finished yet
    Renamed,    // the run gave the file its new name
    Unchanged,  // the target is the file's current path: the run leaves it alone

    // Conflicts found by the preview, before any run; the run leaves these files in place.
    ConflictDuplicate,    // another entry has the same target
    ConflictExists,       // a file that is not moving away holds the target
    ConflictIllegalName,  // the target file system refuses the name
    ConflictNameTooLong,  // the name is longer than the target file system takes

    // Failures of a run.
    IllegalName,  // the name was refused
    NameTooLong,  // ENAMETOOLONG
    Modified,     // the file is no longer where the list saw it
    Exists,       // something already stands under the target (or a move it waited on failed)
    Failed,       // any other error
    // An undo moved the file back under its old name. A file it could not move back shows the
    // reason as a run's failure would (Modified, Exists, IllegalName, NameTooLong, Failed).
    Restored,
};

// Whether state is one of the conflicts a preview marks.
constexpr bool IsConflict(EntryState state) {
    return state == EntryState::ConflictDuplicate || state == EntryState::ConflictExists ||
           state == EntryState::ConflictIllegalName || state == EntryState::ConflictNameTooLong;
}

// Whether state was set by the preview rather than by a run: a fresh preview may replace it.
constexpr bool IsPreviewState(EntryState state) {
    return state == EntryState::Pending || state == EntryState::Unchanged || IsConflict(state);
}

// The failure a conflicting entry ends a run with: it stays in place and says why.
constexpr EntryState FailureOfConflict(EntryState conflict) {
    switch (conflict) {
        case EntryState::ConflictIllegalName:
            return EntryState::IllegalName;
        case EntryState::ConflictNameTooLong:
            return EntryState::NameTooLong;
        case EntryState::ConflictDuplicate:
        case EntryState::ConflictExists:
            return EntryState::Exists;
        default:
            return conflict;
    }
}

// Whether a finished run counts state as a success (the tally's "renamed").
constexpr bool CountsAsRenamed(EntryState state) {
    return state == EntryState::Renamed || state == EntryState::Unchanged;
}

}  // namespace qm
