/*
 * Maps the engine's state of an entry to the code that scripts read, the word shown beside it in
 * the message language, and whether it counts as a conflict or a failure. StateOf scans a fixed
 * table for the code and word, then sets both flags. Pending and Renaming come back as the default
 * EntryState.
 */
#include "cli/entry_state.h"

#include "cli/messages.h"

namespace qm::cli {
namespace {

// One engine state and its code. Two states may share a code: ConflictIllegalName and IllegalName
// both give "illegal-name".
struct KnownState {
    ::qm::EntryState state;
    const char* code;
};

// The codes scripts read; the words beside them come from the message table.
constexpr KnownState kKnownStates[] = {
    {::qm::EntryState::Renamed, "renamed"},
    {::qm::EntryState::Unchanged, "unchanged"},
    {::qm::EntryState::ConflictDuplicate, "duplicate-name"},
    {::qm::EntryState::ConflictExists, "target-exists"},
    {::qm::EntryState::ConflictIllegalName, "illegal-name"},
    {::qm::EntryState::ConflictNameTooLong, "name-too-long"},
    {::qm::EntryState::IllegalName, "illegal-name"},
    {::qm::EntryState::NameTooLong, "name-too-long"},
    {::qm::EntryState::Modified, "modified"},
    {::qm::EntryState::Exists, "exists"},
    {::qm::EntryState::Failed, "failed"},
    {::qm::EntryState::Restored, "restored"},
};

}  // namespace

EntryState StateOf(::qm::EntryState code) {
    EntryState state;
    // These two return before the flags are set, so they carry neither conflict nor failed beyond
    // the defaults.
    if (code == ::qm::EntryState::Pending || code == ::qm::EntryState::Renaming)
        return state;
    // The loop does not stop at a match. A state missing from the table keeps the default code and
    // text but still gets both flags.
    for (const KnownState& known : kKnownStates) {
        if (code == known.state) {
            state.code = known.code;
            state.text = StateWord(code, MessageLanguage());
        }
    }
    state.conflict = IsConflict(code);
    // Restored is never flagged failed, whatever CountsAsRenamed says of it.
    state.failed = !CountsAsRenamed(code) && code != ::qm::EntryState::Restored;
    return state;
}

}  // namespace qm::cli
