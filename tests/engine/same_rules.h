#pragma once

#include "engine/rule_set.h"
#include "engine/rule_steps.h"

namespace qm::test {

// Field by field: a preset read back, or a panel set from rules, must hold every rule and option.
inline bool SameRules(const RuleSet& a, const RuleSet& b) {
    return a.operation == b.operation && a.prefix == b.prefix && a.mainName == b.mainName &&
           a.digits == b.digits && a.suffix == b.suffix && a.newExtText == b.newExtText &&
           a.topText == b.topText && a.bottomText == b.bottomText && a.caseMode == b.caseMode &&
           a.replaceMode == b.replaceMode && a.regex == b.regex && a.start == b.start &&
           a.step == b.step && a.perFolder == b.perFolder && a.conversion == b.conversion;
}

inline bool SameRules(const RuleSteps& a, const RuleSteps& b) {
    if (a.steps.size() != b.steps.size() || !SameRules(a.panel, b.panel))
        return false;
    for (size_t i = 0; i < a.steps.size(); ++i) {
        if (!SameRules(a.steps[i], b.steps[i]))
            return false;
    }
    return true;
}

}  // namespace qm::test
