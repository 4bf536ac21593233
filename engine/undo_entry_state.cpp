/*
 * Maps a move back's outcome to the UndoState stored for it, and an UndoItem back to the
 * EntryState a list shows; failures go through StateOfMove in both directions.
 */
#include "engine/undo_entry_state.h"

#include "engine/rename_status.h"

namespace qm {

UndoState UndoStateOfMove(const MoveOutcome& outcome) {
    switch (StateOfMove(outcome)) {
        case EntryState::Renamed:
            return UndoState::Restored;
        case EntryState::Modified:
            return UndoState::Changed;
        case EntryState::Exists:
            return UndoState::NameTaken;
        // Any other state StateOfMove gives counts as Failed.
        default:
            return UndoState::Failed;
    }
}

EntryState EntryStateOfUndo(const UndoItem& item) {
    switch (item.state) {
        case UndoState::Restored:
            return EntryState::Restored;
        case UndoState::Changed:
            return EntryState::Modified;
        case UndoState::NameTaken:
            return EntryState::Exists;
        case UndoState::Failed:
            // The stored error rebuilds a failed outcome, so the list names the same reason a
            // failed run move would.
            return StateOfMove({MoveStatus::Failed, item.error});
        case UndoState::NotRenamed:
            break;
    }
    return EntryState::Failed;
}

}  // namespace qm
