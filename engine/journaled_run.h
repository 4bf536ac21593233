#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/journal_store.h"
#include "engine/plan_executor.h"
#include "engine/run_journal.h"
#include "engine/run_plan.h"

// A journaled batch of renames (source path → target path, as file-name bytes): ordered as
// chains and cycles, journaled and flushed once, carried out, and marked finished. The journal
// part is shared with the window's run: StampRunJournal and WriteRunJournal are what a run
// calls between planning and its first rename.
namespace qm {

// Told a run's plan once, after planning and before the first rename.
class IRunJournalHook {
public:
    virtual ~IRunJournalHook() = default;
    // planned: every rename the run will attempt, with its file's identity (views of
    // the plan's paths, valid during the call).
    virtual void BeforeFirstRename(const std::vector<JournalEntryView>& planned) = 0;
};

// The journal side of the window's run (and of any host's): writes and flushes the journal
// when the run is planned, and marks it finished when the run's summary is shown. A journal
// that cannot be written leaves the run going without one (it just cannot be undone);
// lastError() says why. Main thread only.
class RunJournalWriter : public IRunJournalHook {
public:
    explicit RunJournalWriter(std::string folder = JournalStore::DefaultFolder())
        : m_store(std::move(folder)) {}

    void BeforeFirstRename(const std::vector<JournalEntryView>& planned) override;
    // The same for a run's plan, its sources read as JournalEntriesOf reads them.
    void BeforeFirstRename(const RunPlan& plan);
    // The run's summary is shown: the journal is marked finished with the number renamed.
    void RunFinished(int renamed);

    JournalStore& store() { return m_store; }
    const JournalStore& store() const { return m_store; }
    JournalError lastError() const { return m_lastError; }
    // The journal of the run in progress, empty between runs.
    const std::string& currentId() const { return m_id; }
    // The journal of the last run that ended, kept after its end (empty before one).
    const std::string& lastId() const { return m_lastId; }

private:
    JournalStore m_store;
    std::string m_id;
    std::string m_lastId;
    JournalError m_lastError = JournalError::None;
};

// The journal entries of a run's plan, as views of the plan's paths: each move with the
// identity its file has now (one statx each, on several threads for a large run; a move whose
// source cannot be read is left out) and the temporary path of a cycle.
std::vector<JournalEntryView> JournalEntriesOf(const RunPlan& plan);

// The run controller's before-first-rename hook that journals the plan into writer (not owned;
// null: no journal). It never cancels the run: a journal that cannot be written only means the
// run cannot be undone.
std::function<bool(const RunPlan&)> JournalHookOf(RunJournalWriter* writer);

// Fills the journal's time (now) and the folder the history shows (the first entry's).
void StampRunJournal(RunJournal& journal);
// The same for a journal whose entries are given apart, the first moving from firstOldPath.
void StampRunJournal(RunJournal& journal, std::string_view firstOldPath);

struct JournaledRunResult {
    JournalError error = JournalError::None;  // when set, nothing was renamed
    std::string id;                           // the journal written
    std::vector<MoveOutcome> outcomes;        // per rename, in the order given
    int renamed = 0;
};

// Plans the renames as a run does (RunPlan), records each source's identity and each
// cycle's temporary name, writes the journal to store, renames through the run's PlanExecutor
// on up to workers threads (afterEach is called on the worker's thread after every rename, a
// cycle's step aside included), and marks the journal finished with the number renamed. A source
// that cannot be read is left out of the journal and reported NotSameFile.
JournaledRunResult RunJournaledRenames(
    JournalStore& store, const std::vector<std::pair<std::string, std::string>>& renames,
    int workers, const std::function<void()>& afterEach = {});

}  // namespace qm
