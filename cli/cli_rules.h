#pragma once

#include <string>

#include "cli/cli_options.h"
#include "engine/preview_text.h"
#include "engine/rule_set.h"
#include "engine/rule_steps.h"

namespace qm::cli {

// Turns the rule options into the rule set the window's panel would hold for them: the same
// operation, the same field texts (decoded as file names are, so odd bytes can be matched),
// and the same case conversion. Exactly one operation may be chosen (a name template with an
// extension counts as one); a letter case alone converts the name, or the texts --in names.
// Returns false with a one-line message on a contradiction or when no rule is given.
bool BuildRuleSet(const CliOptions& options, RuleSet& rules, std::string& error);

// The rule sets of every group of options, one step each (options.steps, then options' own
// rules last), each built by BuildRuleSet. A group's error names its step, from 1.
bool BuildRuleSteps(const CliOptions& options, RuleSteps& rules, std::string& error);

// The error of the last preview's regular expression, as the command line says it; empty
// when there is none. With steps (stepCount of them before the last rule) it names the step.
std::string RegexProblem(const PreviewProblems& problems, size_t stepCount = 0);

}  // namespace qm::cli
