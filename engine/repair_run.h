#pragma once

#include <string>
#include <vector>

#include "engine/journal_store.h"
#include "engine/undo_run.h"

// Repair of a run cut short (a crash, a kill, a power loss): its journal still lacks the
// finished mark. The user chooses to restore the old names of what the run had renamed, or to
// keep the result. Either way, what the run itself left behind is cleaned up, and only that:
// a file aside under a cycle's temporary name, the empty placeholder the no-flag rename
// creates under a target name, and the second hard link its link-then-unlink step leaves. The
// journal says which are ours (its device and inode, its paths, its time).
namespace qm {

enum class RepairChoice {
    Restore,  // undo the part of the run that was done
    Keep,     // keep it and mark the run finished; a ring cut short goes back as a whole
};

struct RepairReport {
    JournalError error = JournalError::None;  // when set, nothing was changed
    int cleaned = 0;                          // placeholders and second links removed
    UndoReport undo;                          // with Restore: the undo of the finished part
    int ringsRolledBack = 0;  // with Keep: files of rings cut short put back under old names
    int keptAside = 0;        // with Keep: other files moved on from a temporary name
};

// The runs whose journals lack the finished mark (a run or an undo cut short), newest first.
std::vector<JournalInfo> FindUnfinishedRuns(const JournalStore& store);

// Repairs run id as chosen, then marks it Undone (Restore) or Finished (Keep).
RepairReport RepairRun(JournalStore& store, const std::string& id, RepairChoice choice,
                       int workers);

}  // namespace qm
