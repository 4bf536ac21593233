/*
 * Turns the preset options into their checks, output and messages. CheckPresetOptions refuses the
 * bad combinations before anything runs. RunListPresets, LoadNamedPreset and RunSavePreset call
 * the PresetStore and map its outcome to text and exit statuses. NameProblemText and ReasonOf (the
 * latter through PresetProblemText) turn the store's error enums into Say messages. Every name,
 * path and key goes through Shown, so odd bytes reach the terminal escaped.
 */
#include "cli/preset_commands.h"

#include <unistd.h>

#include "cli/cli_app.h"
#include "cli/display_text.h"
#include "cli/messages.h"
#include "cli/output.h"
#include "platform/file_name_text.h"
#include "platform/file_write.h"

namespace qm::cli {
namespace {

// A path or name for people: odd bytes and control characters escaped.
std::string Shown(const std::string& bytes) {
    std::string out;
    AppendDisplayBytes(bytes, out);
    return out;
}

std::string NameProblemText(const std::string& name, PresetNameError error) {
    // Empty is the default, and None, which has no text of its own, gets the same wording.
    Message why = Message::PresetNameEmpty;
    switch (error) {
        case PresetNameError::None:
        case PresetNameError::Empty:
            break;
        case PresetNameError::TooLong:
            why = Message::PresetNameTooLong;
            break;
        case PresetNameError::Slash:
            why = Message::PresetNameSlash;
            break;
        case PresetNameError::Control:
            why = Message::PresetNameControl;
            break;
        case PresetNameError::Dots:
            why = Message::PresetNameDots;
            break;
    }
    // The reason is itself a Said message, placed as %2 after the shown name.
    return Say(Message::PresetNameInvalid, {Shown(name), Say(why)});
}

std::string ReasonOf(const PresetProblem& problem) {
    // Shown once up front, although only some cases put the key into their message.
    const std::string key = Shown(problem.key);
    switch (problem.error) {
        case PresetError::None:
            return {};
        case PresetError::Unreadable:
            // Unreadable gives the system's reason, from the errno kept in systemError.
            return ErrorText(problem.systemError);
        case PresetError::NotAFile:
            return Say(Message::PresetNotAFile);
        case PresetError::TooLarge:
            return Say(Message::PresetTooLarge);
        case PresetError::NotText:
            return Say(Message::PresetNotText);
        case PresetError::NoVersion:
            return Say(Message::PresetNoVersion);
        case PresetError::NewerVersion:
            return Say(Message::PresetNewerVersion, {key});
        case PresetError::BadLine:
            return Say(Message::PresetBadLine);
        case PresetError::UnknownSection:
            return Say(Message::PresetUnknownSection, {key});
        case PresetError::OutsideSection:
            return Say(Message::PresetOutsideSection, {key});
        case PresetError::UnknownKey:
            return Say(Message::PresetUnknownKey, {key});
        case PresetError::RepeatedKey:
            return Say(Message::PresetRepeatedKey, {key});
        case PresetError::BadValue:
            return Say(Message::PresetBadValue, {key});
        case PresetError::BadEscape:
            return Say(Message::PresetBadEscape, {key});
        case PresetError::RepeatedPanel:
            return Say(Message::PresetRepeatedPanel);
        case PresetError::NoPanel:
            return Say(Message::PresetNoPanel);
        case PresetError::TooManySteps:
            return Say(Message::PresetTooManySteps);
    }
    // Reached only for a value outside the enum; it gives empty text.
    return {};
}

}  // namespace

bool AnyPresetOption(const CliOptions& options) {
    return options.preset || options.savePreset || options.listPresets;
}

bool CheckPresetOptions(const CliOptions& options, std::string& error) {
    if (options.listPresets) {
        // --presets lists and exits, so any rule, order, input, run or JSON option beside it is
        // refused rather than silently ignored.
        if (options.preset || options.savePreset || AnyRuleGiven(options) || options.sortGiven ||
            options.reverse || options.nulSeparated || options.execute || options.json ||
            !options.paths.empty()) {
            error = Say(Message::PresetsStandAlone);
            return false;
        }
        return true;
    }
    // A loaded preset supplies the rules and steps, so rule options or --then steps given with it
    // are refused.
    if (options.preset && (AnyRuleGiven(options) || !options.steps.empty())) {
        error = Say(Message::PresetTakesNoRules);
        return false;
    }
    // Saving stores the rules only and scans or renames nothing, so file and run options are
    // refused.
    if (options.savePreset && (!options.paths.empty() || options.execute || options.nulSeparated ||
                               options.sortGiven || options.reverse)) {
        error = Say(Message::SavePresetTakesNoFiles);
        return false;
    }
    // Both names are checked before any store call, so a bad name fails as a usage error, with the
    // same wording the store's BadName outcome gets.
    for (const std::optional<std::string>* name : {&options.preset, &options.savePreset}) {
        if (*name) {
            if (const PresetNameError why = CheckPresetName(**name); why != PresetNameError::None) {
                error = NameProblemText(**name, why);
                return false;
            }
        }
    }
    return true;
}

int RunListPresets(const PresetStore& store) {
    std::string out;
    for (const std::string& name : store.list())
        out += name + "\n";
    WriteAll(STDOUT_FILENO, out);
    // An empty list of presets is still success.
    return kExitDone;
}

bool LoadNamedPreset(const PresetStore& store, const std::string& name, RuleSteps& preset,
                     std::string& error) {
    const PresetOutcome outcome = store.load(name, preset);
    switch (outcome.error) {
        case PresetStoreError::None:
            return true;
        case PresetStoreError::BadName:
            error = NameProblemText(name, outcome.nameError);
            break;
        case PresetStoreError::NoFolder:
            error = Say(Message::NoPresetFolder);
            break;
        case PresetStoreError::NotFound:
        // A load that reports Exists gets the same not-found text.
        case PresetStoreError::Exists:
            error = Say(Message::PresetNotFound, {Shown(name)});
            break;
        case PresetStoreError::Damaged:
        case PresetStoreError::Failed:
            // Both cases carry the file's path and a problem, worded with the file and, when
            // known, the line.
            error = PresetProblemText(outcome.path, outcome.problem);
            break;
    }
    // Every failing case has set error before this return.
    return false;
}

int RunSavePreset(const PresetStore& store, const std::string& name, const RuleSteps& preset) {
    const PresetOutcome outcome = store.save(name, preset);
    if (outcome.ok()) {
        WriteAll(STDOUT_FILENO,
                 Say(Message::PresetSaved, {Shown(name), Shown(outcome.path)}) + "\n");
        return kExitDone;
    }
    if (outcome.error == PresetStoreError::BadName) {
        ReportError(NameProblemText(name, outcome.nameError));
        // A bad name is a usage error, as in CheckPresetOptions.
        return kExitUsage;
    }
    // An outcome with no path is taken to mean no preset folder could be found, also a usage
    // error; any other failure names the file and the system's reason and exits with
    // kExitSomeFailed.
    if (outcome.path.empty()) {
        ReportError(Say(Message::NoPresetFolder));
        return kExitUsage;
    }
    ReportError(Say(Message::PresetNotSaved,
                    {Shown(name), Shown(outcome.path), ErrorText(outcome.systemError)}));
    return kExitSomeFailed;
}

std::string PresetProblemText(const std::string& path, const PresetProblem& problem) {
    // A line of 0 means the problem concerns the file as a whole, so the message names no line.
    if (problem.line > 0)
        return Say(Message::PresetAtLine,
                   {Shown(path), std::to_string(problem.line), ReasonOf(problem)});
    return Say(Message::PresetFileProblem, {Shown(path), ReasonOf(problem)});
}

}  // namespace qm::cli
