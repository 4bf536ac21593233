/*
 * Converts the parsed option groups into the engine's rule sets and turns every refusal into a
 * one-line message. BuildRuleSet first works out which operation the options ask for and refuses
 * clashes and options missing their partner. It then resets the RuleSet and fills only the chosen
 * operation's fields, checking the numbering, the template tokens and a regular expression's
 * pattern before any file is read. BuildRuleSteps runs it over each --then group in order, with
 * the last group going into the panel. RegexProblem words a regex error found later, during a
 * preview, in the same way.
 */
#include "cli/cli_rules.h"

#include <vector>

#include "cli/messages.h"
#include "engine/file_entry.h"
#include "engine/regex_replace.h"
#include "engine/template_tokens.h"
#include "platform/file_name_text.h"

namespace qm::cli {
namespace {

// An option that was not given becomes an empty text, so that field of the rule set stays empty.
std::wstring wide(const std::optional<std::string>& text) {
    return text ? FileNameToWide(*text) : std::wstring();
}

// No --in, or any scope text other than "ext" or "both", falls back to replacing in the name
// alone.
RenameOperation replaceOperation(const std::optional<std::string>& scope) {
    if (scope && *scope == "ext")
        return RenameOperation::ReplaceInExtension;
    if (scope && *scope == "both")
        return RenameOperation::ReplaceInBoth;
    return RenameOperation::ReplaceInName;
}

// Any word not listed here, not only "first-lower", falls through to FirstLower.
CaseMode caseModeOf(const std::string& name) {
    if (name == "upper")
        return CaseMode::AllUpper;
    if (name == "lower")
        return CaseMode::AllLower;
    if (name == "first-upper")
        return CaseMode::FirstUpper;
    if (name == "title")
        return CaseMode::Title;
    return CaseMode::FirstLower;
}

// Any word not listed here falls through to StripAccents.
CharConversion conversionOf(const std::string& name) {
    if (name == "pinyin")
        return CharConversion::Pinyin;
    if (name == "traditional")
        return CharConversion::Traditional;
    if (name == "simplified")
        return CharConversion::Simplified;
    if (name == "halfwidth")
        return CharConversion::Halfwidth;
    return CharConversion::StripAccents;
}

}  // namespace

bool BuildRuleSet(const CliOptions& options, RuleSet& rules, std::string& error) {
    // The numbering options count as the template even without -p -m -d -s, so --start alone
    // builds a NameTemplate rule.
    const bool nameTemplate = options.prefix || options.mainName || options.digits ||
                              options.suffix || options.start || options.step || options.perFolder;
    const bool extension = options.extension.has_value();
    const bool replace = options.find || options.replace;
    const bool insert = options.insert || options.position;

    std::vector<Message> chosen;
    // A template and an extension share one slot, so -p IMG_ -e jpg is one operation. But -e with
    // -f gives {OperationExtension, OperationReplace}, and that is refused below.
    if (nameTemplate || extension)
        chosen.push_back(nameTemplate ? Message::OperationTemplate : Message::OperationExtension);
    if (replace)
        chosen.push_back(Message::OperationReplace);
    if (insert)
        chosen.push_back(Message::OperationInsert);
    // Only the first two are named: with all three given, the message names the template or
    // extension and the replace.
    if (chosen.size() > 1) {
        error = Say(Message::ChooseOneOperation, {Say(chosen[0]), Say(chosen[1])});
        return false;
    }
    if (options.replace && !options.find) {
        error = Say(Message::ReplaceNeedsFind);
        return false;
    }
    if (options.regex && !options.find) {
        error = Say(Message::RegexNeedsFind);
        return false;
    }
    if (options.position && !options.insert) {
        error = Say(Message::AtNeedsInsert);
        return false;
    }
    // --in shapes only find and replace, or a case change standing alone; with any other operation
    // it is refused.
    if (options.scope && (nameTemplate || extension || insert)) {
        error = Say(Message::InBelongs);
        return false;
    }
    // A case mode or conversion with no operation is still a rule. It takes the replace branch
    // below with nothing to find.
    if (chosen.empty() && !options.caseMode && !options.convert) {
        error = Say(Message::NoRule);
        return false;
    }

    // Resetting first means nothing from an earlier use of rules survives. Case and conversion
    // apply whichever branch follows.
    rules = RuleSet();
    if (options.caseMode)
        rules.caseMode = caseModeOf(*options.caseMode);
    if (options.convert)
        rules.conversion = conversionOf(*options.convert);
    if (nameTemplate) {
        rules.operation =
            extension ? RenameOperation::TemplateAndExtension : RenameOperation::NameTemplate;
        rules.prefix = wide(options.prefix);
        rules.mainName = wide(options.mainName);
        // Without -d the digits field is "1".
        rules.digits = options.digits ? wide(options.digits) : L"1";
        rules.suffix = wide(options.suffix);
        rules.newExtText = wide(options.extension);
        rules.start = wide(options.start);
        rules.step = wide(options.step);
        rules.perFolder = options.perFolder;
        Numbering numbering;
        // Start and step are read now, so that a bad --start or --step is reported quoting its
        // text as typed.
        const NumberingError wrong = ReadNumbering(rules, numbering);
        if (wrong != NumberingError::None) {
            error = wrong == NumberingError::Start ? Say(Message::StartTakes, {*options.start})
                                                   : Say(Message::StepTakes, {*options.step});
            return false;
        }
        // A template the window would show as typed under a warning is refused here.
        const std::wstring bad = BadTemplateToken(rules);
        if (!bad.empty()) {
            std::string typed;
            // The offending token is turned back into file-name bytes so the message quotes it as
            // the user typed it.
            AppendWideAsFileName(bad, typed);
            error = Say(Message::UnknownToken, {typed});
            return false;
        }
    } else if (extension) {
        rules.operation = RenameOperation::NewExtension;
        rules.newExtText = wide(options.extension);
    } else if (insert) {
        // --at defaults to head. Any text other than head or tail is a position: --at 3 gives
        // InsertAtPosition with bottomText L"3".
        const std::string at = options.position.value_or("head");
        rules.replaceMode = false;
        rules.operation = at == "head"   ? RenameOperation::InsertAtHead
                          : at == "tail" ? RenameOperation::InsertAtTail
                                         : RenameOperation::InsertAtPosition;
        rules.topText = wide(options.insert);
        if (rules.operation == RenameOperation::InsertAtPosition)
            rules.bottomText = wide(options.position);
    } else {
        // Find and replace, or a letter case or conversion alone: the panel's replace fields with
        // nothing to find leave the names as they are, and the case applies to the chosen scope.
        rules.operation = replaceOperation(options.scope);
        rules.topText = wide(options.find);
        rules.bottomText = wide(options.replace);
        rules.regex = options.regex;
        if (rules.regex) {
            // The pattern alone, before any file is read; the replacement's errors show when a
            // name first matches (RegexProblem).
            const RegexReplace compiled(EncodeText(rules.topText), {});
            if (!compiled.valid()) {
                error = Say(Message::RegexInvalid,
                            {compiled.error().message, std::to_string(compiled.error().offset)});
                return false;
            }
        }
    }
    return true;
}

bool BuildRuleSteps(const CliOptions& options, RuleSteps& rules, std::string& error) {
    const size_t count = options.steps.size();
    // Wraps the message BuildRuleSet already left in error with its step number, but only when
    // there are --then groups. It always returns false, so a failing call can return it directly.
    // For example, with two --then groups, a fault in the last group reads as step 3.
    const auto inStep = [&](size_t number) {
        if (count > 0)
            error = Say(Message::InStep, {std::to_string(number), error});
        return false;
    };
    rules = RuleSteps();
    // Sized first so each step is built in place, in the order the groups were typed.
    rules.steps.resize(count);
    for (size_t k = 0; k < count; ++k) {
        if (!BuildRuleSet(options.steps[k], rules.steps[k], error))
            return inStep(k + 1);
    }
    // The options' own fields hold the last group's rules, so they are built last, into the panel,
    // and numbered count + 1.
    if (!BuildRuleSet(options, rules.panel, error))
        return inStep(count + 1);
    return true;
}

std::string RegexProblem(const PreviewProblems& problems, size_t stepCount) {
    const RegexError& error = problems.regexError;
    if (!error.any())
        return {};
    std::string text =
        Say(error.inReplacement ? Message::RegexReplacementInvalid : Message::RegexInvalid,
            {error.message, std::to_string(error.offset)});
    // Without steps the message names no step.
    if (stepCount == 0)
        return text;
    // A step of 0 is reported as the last group. With two steps before it, the message says step
    // 3.
    const size_t number = problems.step != 0 ? problems.step : stepCount + 1;
    return Say(Message::InStep, {std::to_string(number), text});
}

}  // namespace qm::cli
