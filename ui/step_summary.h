#pragma once

#include <QString>

#include "engine/rule_set.h"

namespace qm {

// The one-line summary of a step in the steps list, in the interface's language: its
// operation with its texts (替换 "IMG" → "Trip", 模板 "x" + 3位序号 …), then its character
// conversion and letter case, as the panel would show them.
QString StepSummary(const RuleSet& rules);

// Whether rules leave every name as it is (the panel as a fresh step leaves it: no operation
// chosen, nothing to find or insert, no conversion or case), so that keeping it as a step
// would add nothing.
bool RuleChangesNothing(const RuleSet& rules);

}  // namespace qm
