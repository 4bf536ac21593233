#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qm::cli {

// What the command line asks for, as typed: rule texts are still bytes here and are decoded
// when the rule set is built, so that a usage error can name the option as it was given.
struct CliOptions {
    // Name template (-p -m -d -s) and extension (-e).
    std::optional<std::string> prefix;
    std::optional<std::string> mainName;
    std::optional<std::string> digits;
    std::optional<std::string> suffix;
    std::optional<std::string> extension;
    // The template's numbering (--start --step --per-folder).
    std::optional<std::string> start;
    std::optional<std::string> step;
    bool perFolder = false;
    // Find and replace.
    std::optional<std::string> find;
    std::optional<std::string> replace;
    std::optional<std::string> scope;  // --in name|ext|both
    bool regex = false;                // --regex: find is a regular expression
    // Insertion.
    std::optional<std::string> insert;
    std::optional<std::string> position;  // --at head|tail|N
    // Letter case.
    std::optional<std::string> caseMode;
    // Character conversion.
    std::optional<std::string> convert;
    // Order of the numbering.
    std::string sort = "natural";
    bool sortGiven = false;
    bool reverse = false;

    // The listing: --color auto|always|never; --changed, only the rows whose name changes.
    std::optional<std::string> color;
    bool changed = false;

    bool nulSeparated = false;  // -0: paths from standard input
    bool dirs = false;          // --dirs: folders given are renamed themselves, not scanned
    bool execute = false;       // -x
    bool json = false;
    bool undo = false;
    std::string undoRun;  // --undo RUN; empty for the last run
    bool repair = false;
    std::string repairRun;  // --repair RUN; empty for the newest run cut short
    bool keep = false;      // --keep: the repair keeps the new names
    bool history = false;
    // Presets: --preset NAME runs one, --save-preset NAME keeps the rules, --presets lists them.
    std::optional<std::string> preset;
    std::optional<std::string> savePreset;
    bool listPresets = false;
    bool help = false;
    bool version = false;

    std::vector<std::string> paths;
    // The rule options of each group before a --then, in order (only their rule options are
    // set); the options above hold the last group's rules and every other option.
    std::vector<CliOptions> steps;
};

// Reads argv into options. Returns false with a one-line message in error on a usage error:
// an unknown option, a missing value, a value outside its choices, an option given twice.
// Options and paths may come in any order; "--" ends the options. A short option's value may
// follow it directly (-pIMG_) or as the next argument; a long option's after "=" or as the
// next argument. Flags without values may be bundled (-x0). "--then" ends a group of rule
// options (a step, moved to options.steps) and begins the next; the other options and the paths
// may stand in any group and count once for all of them.
bool ParseCliArguments(int argc, const char* const argv[], CliOptions& options, std::string& error);

// Whether any rule option (-p -m -d -s -e -f -r --in -i --at -c, --regex, --start, --step,
// --per-folder, --convert) was given.
bool AnyRuleGiven(const CliOptions& options);

// --undo, --repair and --history stand alone: with anything but --json (and -x, which an undo
// implies; --keep, with --repair only) they are a usage error, reported in error. A run is named
// as --history lists it, never by a path.
bool CheckJournalCommand(const CliOptions& options, std::string& error);

// The text of --help.
std::string HelpText();

}  // namespace qm::cli
