#pragma once

#include <string>

#include "engine/entry_state.h"
#include "engine/file_entry.h"

namespace qm::cli {

// An entry's state as the command line reports it: a stable code for scripts, the window's
// word for people in the process's language (StateWord), and how it counts.
struct EntryState {
    const char* code = "pending";
    std::string text;       // UTF-8
    bool conflict = false;  // a dry run found a reason the run would leave it in place
    bool failed = false;    // a run left it in place
};

EntryState StateOf(::qm::EntryState state);
inline EntryState StateOfEntry(const FileEntry& entry) {
    return StateOf(entry.state);
}

}  // namespace qm::cli
