#include "engine/undo_entry_state.h"

#include "platform/rename_no_replace.h"

namespace qm {

EntryState EntryStateOfUndo(const UndoItem& item) {
    switch (item.state) {
        case UndoState::Restored:
            return EntryState::Restored;
        case UndoState::Changed:
            return EntryState::Modified;
        case UndoState::NameTaken:
            return EntryState::Exists;
        case UndoState::NotRenamed:
            break;
        case UndoState::Failed:
            switch (ClassifyRenameError(item.error)) {
                case RenameErrorClass::TooLong:
                    return EntryState::NameTooLong;
                case RenameErrorClass::Invalid:
                    return EntryState::IllegalName;
                default:
                    break;
            }
            break;
    }
    return EntryState::Failed;
}

}  // namespace qm
