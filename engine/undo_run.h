#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "engine/journal_store.h"
#include "engine/rename_tally.h"
#include "engine/run_journal.h"

// Undo of a journaled run: each file goes back to its old name only when the file now under
// its new name is still the very file that was renamed (device and inode) and the old name is
// free; nothing is ever replaced, and chains and cycles are ordered as the run ordered them.
// Files that changed since are left alone and reported.
namespace qm {

enum class UndoState {
    Restored,    // back under its old name
    NotRenamed,  // the run had not renamed it: it still stands under its old name
    Changed,     // the file under the new name is another one, or it is gone
    NameTaken,   // something else stands under the old name
    Failed,      // the rename back failed otherwise (see error)
};

struct UndoItem {
    std::string oldPath;
    std::string newPath;
    UndoState state = UndoState::Failed;
    int error = 0;  // errno of a failed rename
};

struct UndoReport {
    JournalError error = JournalError::None;  // when set, nothing was changed
    std::string id;                           // the journal undone
    std::vector<UndoItem> items;              // in the journal's order, NotRenamed included
    int restored = 0;
    int failed = 0;  // Changed, NameTaken and Failed
};

// The newest kept run that can still be undone, skipping runs already undone: a run finished,
// or one cut short (a run or an undo not marked finished), which is never passed over for an
// older run: undoing it repairs it. NotFound when there is none; the error of the newest
// journal when it cannot be read, which is then refused rather than skipped.
JournalError FindNewestUndoable(const JournalStore& store, JournalInfo& out);

// Undoes run id on up to workers threads: marks it Undoing (flushed), moves the files back,
// marks it Undone. A run cut short (Running or Undoing) goes through the repair instead
// (RepairRun with Restore), which first cleans up what it left. An undo that finds files but
// restores none leaves the mark as it was, so that it can be tried again. A journal that
// cannot be read changes nothing.
UndoReport UndoRun(JournalStore& store, const std::string& id, int workers);

// FindNewestUndoable, then UndoRun.
UndoReport UndoNewestRun(JournalStore& store, int workers);

// Follows files being moved back as it goes (the start's repair notice), from any thread, and
// lets the caller stop it between files: once cancel is set no further file is begun; the
// renames under way end, and a ring half done is put back as a whole.
struct MoveBackProgress {
    std::atomic<int> total{0};  // the files to move back, once they are known
    std::atomic<int> done{0};   // of those, the ones whose move has ended
    std::atomic<bool> cancel{false};
};

// Moves the files of journal back as an undo does, without touching the store; the repair
// uses it for the finished part of a run cut short. only, when given, limits it to those
// entries (indices into journal.entries). The items are appended to report's. progress, when
// given, is kept up to date and can stop the moves (those not begun end Failed, ECANCELED).
void UndoJournalEntries(const RunJournal& journal, int workers, UndoReport& report,
                        const std::vector<size_t>* only = nullptr,
                        MoveBackProgress* progress = nullptr);

// The counts of an undo's summary, as a run's: the files the run had renamed, those restored and
// those left where they are. Each face words it as a run's summary (ui/run_status_text.*,
// cli/messages.*).
RunSummary UndoSummaryOf(const UndoReport& report);

// The temporary name the undo of journal gives to entry index when it breaks a cycle: fixed by
// the journal, so that a repair finds it after an interrupted undo.
std::string UndoTempPath(const RunJournal& journal, size_t index);

// Where an entry's file stands now: the entry's own paths that hold it (IsJournaledFile), as
// bits, and the device and inode found at each, for the check just before a move.
enum JournalPlace : uint8_t {
    kAtOld = 1,
    kAtNew = 2,
    kAtTemp = 4,      // the run's cycle
    kAtUndoTemp = 8,  // an undo's cycle (UndoTempPath)
};
struct JournalSpot {
    uint8_t places = 0;
    uint8_t loose = 0;        // places matched by size and time alone (IsLooseIdentity)
    uint64_t device[4] = {};  // by place: old, new, temp, undo's temp
    uint64_t inode[4] = {};
};

// Finds every entry's file (only, when given: those entries; the others stay empty), one
// statx per path looked at: every path of each entry, or (everywhere false, enough for an
// undo) the temporary names only for a file not found under its new name. Where size and time alone
// decide (inode numbers renumbered by a remount), a path that two entries' files would both match
// is taken for neither.
std::vector<JournalSpot> LocateJournalFiles(const RunJournal& journal,
                                            const std::vector<size_t>* only = nullptr,
                                            bool everywhere = true);
// The path of place (a single JournalPlace bit) for entry index.
std::string JournalPlacePath(const RunJournal& journal, size_t index, uint8_t place);
// The index of a JournalPlace bit in JournalSpot's arrays.
int JournalPlaceIndex(uint8_t place);

}  // namespace qm
