#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/journal_store.h"
#include "engine/move_order.h"
#include "engine/run_journal.h"

// A journaled batch of renames (source path → target path, as file-name bytes): ordered as
// chains and cycles, journaled and flushed once, carried out, and marked finished. The journal
// part is shared with the window's run: StampRunJournal and WriteRunJournal are what a run
// calls between planning and its first rename.
namespace qm {

// Fills the journal's time (now) and the folder the history shows (the first entry's).
void StampRunJournal(RunJournal& journal);

// The temporary name a run gives to the file that breaks a cycle: in the folder of its target,
// unique to the run and the entry.
std::string RunTempPath(const RunJournal& journal, const std::string& target, size_t index);

struct JournaledRunResult {
    JournalError error = JournalError::None;  // when set, nothing was renamed
    std::string id;                           // the journal written
    std::vector<MoveOutcome> outcomes;        // per rename, in the order given
    int renamed = 0;
};

// Plans the renames, records each source's device and inode, writes the journal to store,
// renames on up to workers threads (afterEach as in ExecuteMoves), and marks the journal
// finished with the number renamed. A source that cannot be read is left out of the journal
// and reported Changed.
JournaledRunResult RunJournaledRenames(
    JournalStore& store, const std::vector<std::pair<std::string, std::string>>& renames,
    int workers, const std::function<void()>& afterEach = {});

}  // namespace qm
