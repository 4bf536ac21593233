#pragma once

#include <vector>

#include "engine/rule_set.h"

namespace qm {

// The rules of one preview or run: the steps kept so far, applied in their order, then the rule
// the panel shows (or the command line's last group). A preset holds exactly this.
struct RuleSteps {
    std::vector<RuleSet> steps;
    RuleSet panel;
};

}  // namespace qm
