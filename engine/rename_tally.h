#pragma once

#include "engine/rule_set.h"

namespace qm {

// How a run (or an undo) ended, in counts: the files it settled and how many of them it renamed
// (restored) or left in place. The engine keeps no words for people: the window
// (ui/run_status_text.*) and the command line (cli/messages.*) each word it in one place.
struct RunSummary {
    int total = 0;
    int succeeded = 0;
    int failed = 0;

    bool operator==(const RunSummary&) const = default;
};

// The window's bookkeeping of one run: the totals of the workers' reports (renamedTotal,
// failedTotal), whether the run is complete, and the summary it ends with. Main thread only.
//
// A run is complete when every worker has reported, which is also when the counts account for
// every settled file. Waiting for the counts alone would end a run while a worker with an empty
// slice may still be on its way to its report: a short list on many workers has its last
// files renamed by the last worker, which can report before the others.
class RenameTally {
public:
    // Readies the tally for a run of workers workers.
    void begin(int workers);

    // Counts files settled before the workers start (conflicts, unchanged names); no report.
    void preset(int renamed, int failed) {
        m_renamedTotal += renamed;
        m_failedTotal += failed;
    }

    // Adds one worker's report. Returns true when the run is complete and its summary is due.
    bool add(int renamed, int failed);

    int renamedTotal() const { return m_renamedTotal; }
    int failedTotal() const { return m_failedTotal; }

    // The summary of the totals so far, for a run of settledCount files.
    RunSummary summary(int settledCount) const;

    // Back to zero, once the summary has been closed.
    void reset();

private:
    int m_renamedTotal = 0;
    int m_failedTotal = 0;
    int m_workers = 0;
    int m_reports = 0;
};

// What the rules lose after a run, so that pressing rename again does not apply an insertion
// a second time.
enum class AfterRunClearing {
    Nothing,
    DeselectHead,         // insertion at the head: no longer chosen
    DeselectTail,         // insertion at the tail: no longer chosen
    EmptyInsertPosition,  // the typed insert position: emptied
};

// headSelected / tailSelected: insertion at the head / tail chosen; replaceMode: the rules
// replace rather than insert; insertPositionEmpty: no insert position typed.
AfterRunClearing DecideAfterRunClearing(bool headSelected, bool tailSelected, bool replaceMode,
                                        bool insertPositionEmpty);

// The same decision for a rule set, and its application to the rule set, for hosts without a
// panel.
AfterRunClearing DecideAfterRunClearing(const RuleSet& rules);
void ApplyAfterRunClearing(AfterRunClearing clearing, RuleSet& rules);

}  // namespace qm
