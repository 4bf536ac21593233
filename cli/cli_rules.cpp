#include "cli/cli_rules.h"

#include <vector>

#include "cli/messages.h"
#include "engine/template_tokens.h"
#include "platform/file_name_text.h"

namespace qm::cli {
namespace {

std::wstring wide(const std::optional<std::string>& text) {
    return text ? FileNameToWide(*text) : std::wstring();
}

RenameOperation replaceOperation(const std::optional<std::string>& scope) {
    if (scope && *scope == "ext")
        return RenameOperation::ReplaceInExtension;
    if (scope && *scope == "both")
        return RenameOperation::ReplaceInBoth;
    return RenameOperation::ReplaceInName;
}

CaseMode caseModeOf(const std::string& name) {
    if (name == "upper")
        return CaseMode::AllUpper;
    if (name == "lower")
        return CaseMode::AllLower;
    if (name == "first-upper")
        return CaseMode::FirstUpper;
    return CaseMode::FirstLower;
}

}  // namespace

bool BuildRuleSet(const CliOptions& options, RuleSet& rules, std::string& error) {
    const bool nameTemplate =
        options.prefix || options.mainName || options.digits || options.suffix;
    const bool extension = options.extension.has_value();
    const bool replace = options.find || options.replace;
    const bool insert = options.insert || options.position;

    std::vector<Message> chosen;
    if (nameTemplate || extension)
        chosen.push_back(nameTemplate ? Message::OperationTemplate : Message::OperationExtension);
    if (replace)
        chosen.push_back(Message::OperationReplace);
    if (insert)
        chosen.push_back(Message::OperationInsert);
    if (chosen.size() > 1) {
        error = Say(Message::ChooseOneOperation, {Say(chosen[0]), Say(chosen[1])});
        return false;
    }
    if (options.replace && !options.find) {
        error = Say(Message::ReplaceNeedsFind);
        return false;
    }
    if (options.position && !options.insert) {
        error = Say(Message::AtNeedsInsert);
        return false;
    }
    if (options.scope && (nameTemplate || extension || insert)) {
        error = Say(Message::InBelongs);
        return false;
    }
    if (chosen.empty() && !options.caseMode) {
        error = Say(Message::NoRule);
        return false;
    }

    rules = RuleSet();
    if (options.caseMode)
        rules.caseMode = caseModeOf(*options.caseMode);
    if (nameTemplate) {
        rules.operation =
            extension ? RenameOperation::TemplateAndExtension : RenameOperation::NameTemplate;
        rules.prefix = wide(options.prefix);
        rules.mainName = wide(options.mainName);
        rules.digits = options.digits ? wide(options.digits) : L"1";
        rules.suffix = wide(options.suffix);
        rules.newExtText = wide(options.extension);
        // A template the window would show as typed under a warning is refused here.
        const std::wstring bad = BadTemplateToken(rules);
        if (!bad.empty()) {
            std::string typed;
            AppendWideAsFileName(bad, typed);
            error = Say(Message::UnknownToken, {typed});
            return false;
        }
    } else if (extension) {
        rules.operation = RenameOperation::NewExtension;
        rules.newExtText = wide(options.extension);
    } else if (insert) {
        const std::string at = options.position.value_or("head");
        rules.replaceMode = false;
        rules.operation = at == "head"   ? RenameOperation::InsertAtHead
                          : at == "tail" ? RenameOperation::InsertAtTail
                                         : RenameOperation::InsertAtPosition;
        rules.topText = wide(options.insert);
        if (rules.operation == RenameOperation::InsertAtPosition)
            rules.bottomText = wide(options.position);
    } else {
        // Find and replace, or a letter case alone: the panel's replace fields with nothing to
        // find leave the names as they are, and the case applies to the chosen scope.
        rules.operation = replaceOperation(options.scope);
        rules.topText = wide(options.find);
        rules.bottomText = wide(options.replace);
    }
    return true;
}

}  // namespace qm::cli
