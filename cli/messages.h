#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/entry_state.h"
#include "engine/rename_tally.h"
#include "engine/run_journal.h"
#include "platform/locale_language.h"

// Every text quillmark-cli prints for people, in English and in Chinese, and the choice of one
// of them for the whole process, so that no line mixes the two. Codes for scripts (the JSON
// report's "state", exit statuses) are the same in both.
namespace qm::cli {

enum class Language {
    English,
    Chinese,
};

// The language the environment asks for, read in the window's order: QM_LANGUAGE when it names
// "zh" or "en"; then the first entry of the LANGUAGE list that names either (only when the
// locale is not "C"); then the first of LC_ALL, LC_MESSAGES and LANG that is set. Chinese when
// that starts with "zh", English otherwise. (The window, a Chinese program first, falls back to
// Chinese; a command line falls back to the language of its options.)
Language ChooseLanguage(const EnvironmentLookup& environment);

// The language of this process's messages: chosen from the environment on first use, unless
// set before.
Language MessageLanguage();
void SetMessageLanguage(Language language);

enum class Message {
    // Start and usage.
    SeeHelp,  // %1: what was wrong
    NoCurrentFolder,
    NoFilesGiven,
    NoFilesFound,
    UnknownOption,  // %1: the option as given
    TakesNoValue,   // %1: the option
    NeedsValue,     // %1: the option
    GivenTwice,     // %1: the option
    InTakes,        // %1: the value given
    AtTakes,        // %1
    CaseTakes,      // %1
    SortTakes,      // %1
    DigitsTakes,    // %1
    JournalCommandsExclude,
    TakesNoRules,  // %1: --undo, --repair or --history
    HistoryTakesNoPaths,
    OneRunAtMost,    // %1
    TakesNoExecute,  // %1
    KeepWithRepair,
    RunNotPath,          // %1
    ChooseOneOperation,  // %1, %2: two of the operations below
    OperationTemplate,
    OperationExtension,
    OperationReplace,
    OperationInsert,
    ReplaceNeedsFind,
    AtNeedsInsert,
    InBelongs,
    NoRule,
    UnknownToken,  // %1: the token as given
    // Paths.
    CannotAccess,       // %1: the path, %2: why (ErrorText)
    InputPathTooLong,   // %1 bytes
    InputTooManyPaths,  // %1 paths
    InputTooManyBytes,  // %1 MiB
    CannotReadInput,    // %1: why
    SkippedLinks,       // %1 links
    UnreadableFolders,  // %1 folders
    TakenFromModified,  // %1 files
    // A run.
    Progress,  // %1 of %2 done
    Interrupted,
    RunNotJournaled,  // %1: why (JournalText)
    DryRunSummary,    // %1 files, %2 conflicting
    // The journal and its commands.
    NoHomeFolder,
    RecordRefused,   // %1: the journal, %2: why
    RecordDamaged,   // %1: the journal
    LookForNames,    // %1: where, %2: the temporary names
    LookForHidden,   // %1: where
    RenamedFolders,  // where, when the journal names no folder
    FolderNamed,     // %1: the folder
    ListSeparator,
    CutShortRepairing,  // %1: the run
    NothingToRepair,    // %1: the run
    NoUnfinishedRun,
    RepairedKept,
    RepairCleaned,     // %1 files
    RepairRolledBack,  // %1 files
    HistoryFiles,      // %1 files
    // A journal's status in the history.
    HistoryDamaged,
    HistoryRunning,
    HistoryUnfinished,
    HistoryFinished,
    HistoryUndoing,
    HistoryUndone,
    // Regular expressions and numbering.
    RegexNeedsFind,
    RegexInvalid,             // %1: PCRE2's message, %2: characters before the place
    RegexReplacementInvalid,  // %1, %2: the same, in the replacement
    RegexLimitNames,          // %1 names left unchanged
    StartTakes,               // %1: the value given
    StepTakes,                // %1
    // Order and character conversion.
    ConvertTakes,  // %1
    ReverseNeedsSort,
    // Presets.
    PresetsStandAlone,
    PresetTakesNoRules,
    SavePresetTakesNoFiles,
    PresetNameInvalid,  // %1: the name, %2: why (one of the five below)
    PresetNameEmpty,
    PresetNameTooLong,
    PresetNameSlash,
    PresetNameControl,
    PresetNameDots,
    PresetNotFound,     // %1: the name
    PresetAtLine,       // %1: the file, %2: the line, %3: what is wrong there
    PresetFileProblem,  // %1: the file, %2: what is wrong with it
    PresetNotAFile,
    PresetTooLarge,
    PresetNotText,
    PresetNoVersion,
    PresetNewerVersion,  // %1: the version
    PresetBadLine,
    PresetUnknownSection,  // %1: the section
    PresetOutsideSection,  // %1: the key
    PresetUnknownKey,      // %1
    PresetRepeatedKey,     // %1
    PresetBadValue,        // %1
    PresetBadEscape,       // %1
    PresetRepeatedPanel,
    PresetNoPanel,
    PresetTooManySteps,
    PresetSaved,     // %1: the name, %2: the file
    PresetNotSaved,  // %1: the name, %2: the file, %3: why
    NoPresetFolder,
    // The listing.
    ColorTakes,  // %1
    // Steps (--then).
    InStep,  // %1: the step's number from 1, %2: what is wrong with it
};

// The message in this process's language, "%1", "%2" … replaced by args in order.
std::string Say(Message message, std::initializer_list<std::string_view> args = {});

// Why a system call failed (an errno value), in this process's language.
std::string ErrorText(int error);

// The word for an entry's state, as the window's 执行状态 column shows it (without the
// column's leading space), in language. Empty for a state that has none to show (pending).
const char* StateWord(::qm::EntryState state, Language language);

// Why a journal cannot be used (JournalError), in language; empty for None.
const char* JournalText(JournalError error, Language language);

// The closing lines of a run or an undo: for one file whether it was renamed (restored),
// otherwise the total and the two counts, as the window's summary dialog words them.
enum class SummaryKind {
    Run,
    Undo,
};
std::vector<std::string> SummaryLines(SummaryKind kind, const RunSummary& summary,
                                      Language language);

}  // namespace qm::cli
