/*
 * Sums the workers' reports of a run into totals and decides what a rule set loses after the run.
 * add counts reports, so the run is complete when the number of reports reaches the worker count
 * set by begin, not when the totals do. The clearing choice checks head, then tail, then a typed
 * insert position outside replace mode, and ApplyAfterRunClearing carries that choice out on a
 * RuleSet.
 */
#include "engine/rename_tally.h"

namespace qm {

void RenameTally::begin(int workers) {
    reset();
    m_workers = workers;
}

bool RenameTally::add(int renamed, int failed) {
    m_renamedTotal += renamed;
    m_failedTotal += failed;
    ++m_reports;
    // Equality: after begin(3), the third add returns true; counts added by preset never count as
    // reports.
    return m_reports == m_workers;
}

RunSummary RenameTally::summary(int settledCount) const {
    return {settledCount, m_renamedTotal, m_failedTotal};
}

void RenameTally::reset() {
    m_renamedTotal = 0;
    m_failedTotal = 0;
    m_reports = 0;
}

AfterRunClearing DecideAfterRunClearing(bool headSelected, bool tailSelected, bool replaceMode,
                                        bool insertPositionEmpty) {
    if (headSelected)
        return AfterRunClearing::DeselectHead;
    if (tailSelected)
        return AfterRunClearing::DeselectTail;
    if (!replaceMode && !insertPositionEmpty)
        return AfterRunClearing::EmptyInsertPosition;
    return AfterRunClearing::Nothing;
}

AfterRunClearing DecideAfterRunClearing(const RuleSet& rules) {
    return DecideAfterRunClearing(rules.operation == RenameOperation::InsertAtHead,
                                  rules.operation == RenameOperation::InsertAtTail,
                                  rules.replaceMode, rules.bottomText.empty());
}

void ApplyAfterRunClearing(AfterRunClearing clearing, RuleSet& rules) {
    switch (clearing) {
        case AfterRunClearing::DeselectHead:
        case AfterRunClearing::DeselectTail:
            // With neither end chosen, the insertion goes to the typed position.
            rules.operation = RenameOperation::InsertAtPosition;
            break;
        case AfterRunClearing::EmptyInsertPosition:
            rules.bottomText.clear();
            break;
        case AfterRunClearing::Nothing:
            break;
    }
}

}  // namespace qm
