#pragma once

#include "engine/adapter_file_list.h"
#include "engine/rule_set.h"
#include "engine/rule_steps.h"

namespace qm {

// Recomputes newName and newExt of every entry from the rule panel's values: the steps of the
// chosen operation, then the case conversion on the texts that operation touches, then the
// trailing-space trim, which notifies the observers. During a run no entry changes and the
// observers are only told to redraw.
void RefreshPreview(CAdapterFileList& list, const RuleSet& rules);
// The same after steps: each step's names are where the next starts, the panel's rule last
// (CAdapterFileList::applyRules). With no steps it is the overload above.
void RefreshPreview(CAdapterFileList& list, const RuleSteps& rules);

// The engine's part of the end of an add action: removes the duplicates among the entries just
// added and refreshes the preview. (Switching to the list page and fitting the header are the
// window's part.)
// The values of files added again are read again.
void SettleAddedEntries(CAdapterFileList& list, const RuleSet& rules);
void SettleAddedEntries(CAdapterFileList& list, const RuleSteps& rules);

// Refreshes the preview once every value the template's tokens need is read: waits for the
// read the last preview started, then previews again (the command line, tests; the window
// shows the read's progress instead). Does nothing when the template reads no values.
void RefreshPreviewWhenRead(CAdapterFileList& list, const RuleSet& rules);
void RefreshPreviewWhenRead(CAdapterFileList& list, const RuleSteps& rules);

// The FactParts the templates of every step and of the panel's rule need read.
uint8_t TemplateUsesFacts(const RuleSteps& rules);

}  // namespace qm
