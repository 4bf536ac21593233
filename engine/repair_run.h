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
// journal says which are ours (each file's identity, its paths, its time); a name is removed
// as a second link only when it provably is one (a name of its own, the same inode, two links).
namespace qm {

enum class RepairChoice {
    Restore,  // undo the part of the run that was done
    Keep,     // keep it and mark the run finished; a ring cut short goes back as a whole
};

struct RepairReport {
    JournalError error = JournalError::None;  // when set, nothing was changed
    int identified = 0;       // entries whose file was found (under any of their names); when none
                              // is, nothing is changed and the run stays unfinished
    int cleaned = 0;          // placeholders and second links removed
    UndoReport undo;          // with Restore: the undo of the finished part
    int ringsRolledBack = 0;  // with Keep: files of rings cut short put back under old names
    int keptAside = 0;        // with Keep: other files moved on from a temporary name
    // With Restore: stopped through MoveBackProgress::cancel. The run stays unfinished, to be
    // offered again at the next start; the files already back stay back.
    bool cancelled = false;
};

// The runs whose journals lack the finished mark (a run or an undo cut short), newest first.
std::vector<JournalInfo> FindUnfinishedRuns(const JournalStore& store);

// Repairs run id as chosen, then marks it Undone (Restore) or Finished (Keep). Files are known
// by their identity in the journal (IsJournaledFile): where inode numbers are renumbered at a
// mount, by size and time under the journal's exact names.
// progress, when given, follows the moving back of a Restore and can stop it between files.
RepairReport RepairRun(JournalStore& store, const std::string& id, RepairChoice choice, int workers,
                       MoveBackProgress* progress = nullptr);

}  // namespace qm
