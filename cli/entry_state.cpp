#include "cli/entry_state.h"

#include <string_view>

#include "engine/rename_status.h"

namespace qm::cli {
namespace {

struct KnownState {
    const wchar_t* text;
    const char* code;
};

constexpr KnownState kKnownStates[] = {
    {kStateRenamed, "renamed"},
    {kStateIllegalName, "illegal-name"},
    {kStateNameTooLong, "name-too-long"},
    {kStateModified, "modified"},
    {kStateExists, "exists"},
    {kStateFailed, "failed"},
};

}  // namespace

EntryState StateOfEntry(const FileEntry& entry) {
    EntryState state;
    if (entry.renameState.empty())
        return state;
    state.text = entry.renameState;
    state.code = "failed";
    for (const KnownState& known : kKnownStates) {
        if (entry.renameState == known.text)
            state.code = known.code;
    }
    state.failed = entry.renameState != kStateRenamed;
    return state;
}

}  // namespace qm::cli
