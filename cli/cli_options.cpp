/*
 * Turns the command line into a CliOptions and checks the option combinations for the journal
 * commands. The table kOptions ties each option's short letter and long name to a pointer to the
 * CliOptions member it fills: an optional string for an option with a value, a bool for a flag.
 * Parser walks argv once with a shared cursor; words that are not options become paths, and each
 * --then moves the rule options gathered so far into a finished step. After the walk, finish
 * checks the last step, takes a lone path over as the run of --undo or --repair, and checks the
 * fixed value sets. CheckJournalCommand is a separate check that RunCli makes afterwards, only
 * when --undo, --repair, --history or --keep was given.
 */
#include "cli/cli_options.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "cli/messages.h"
#include "engine/journal_store.h"

namespace qm::cli {
namespace {

// Where an option's value goes; flags have none.
struct OptionSpec {
    // findShort is only asked for characters of an argument, which hold no NUL, so an entry with 0
    // is found by its long name alone.
    char shortName;  // 0: long form only
    const char* longName;
    // In each entry of the table exactly one of value and flag is set; the parser tests flag first
    // and reads value only when flag is null.
    std::optional<std::string> CliOptions::*value;
    bool CliOptions::*flag;
};

// The count in the type must equal the entries listed. --sort, --undo, --repair and --then are
// absent on purpose: longOption and run handle them before any lookup.
constexpr std::array<OptionSpec, 30> kOptions{{
    {'p', "prefix", &CliOptions::prefix, nullptr},
    {'m', "main", &CliOptions::mainName, nullptr},
    {'d', "digits", &CliOptions::digits, nullptr},
    {'s', "suffix", &CliOptions::suffix, nullptr},
    {'e', "ext", &CliOptions::extension, nullptr},
    {'f', "find", &CliOptions::find, nullptr},
    {'r', "replace", &CliOptions::replace, nullptr},
    {0, "in", &CliOptions::scope, nullptr},
    {'i', "insert", &CliOptions::insert, nullptr},
    {0, "at", &CliOptions::position, nullptr},
    {'c', "case", &CliOptions::caseMode, nullptr},
    {0, "regex", nullptr, &CliOptions::regex},
    {0, "start", &CliOptions::start, nullptr},
    {0, "step", &CliOptions::step, nullptr},
    {0, "per-folder", nullptr, &CliOptions::perFolder},
    {0, "convert", &CliOptions::convert, nullptr},
    {0, "reverse", nullptr, &CliOptions::reverse},
    {'0', "null", nullptr, &CliOptions::nulSeparated},
    {0, "dirs", nullptr, &CliOptions::dirs},
    {'x', "execute", nullptr, &CliOptions::execute},
    {0, "json", nullptr, &CliOptions::json},
    {0, "color", &CliOptions::color, nullptr},
    {0, "changed", nullptr, &CliOptions::changed},
    {0, "history", nullptr, &CliOptions::history},
    {0, "keep", nullptr, &CliOptions::keep},
    {0, "preset", &CliOptions::preset, nullptr},
    {0, "save-preset", &CliOptions::savePreset, nullptr},
    {0, "presets", nullptr, &CliOptions::listPresets},
    {'h', "help", nullptr, &CliOptions::help},
    {'V', "version", nullptr, &CliOptions::version},
}};

// A linear search that returns the first entry with that letter, or null for an unknown letter
// such as -z.
const OptionSpec* findShort(char name) {
    for (const OptionSpec& spec : kOptions) {
        if (spec.shortName == name)
            return &spec;
    }
    return nullptr;
}

// A linear search by exact long name, without the dashes and without any "=value".
const OptionSpec* findLong(std::string_view name) {
    for (const OptionSpec& spec : kOptions) {
        if (name == spec.longName)
            return &spec;
    }
    return nullptr;
}

// Messages always name the long form, so an error about -p says --prefix.
std::string nameOf(const OptionSpec& spec) {
    return std::string("--") + spec.longName;
}

// An exact, case-sensitive match: "Upper" is not a choice of --case.
bool oneOf(const std::string& value, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), value) != choices.end();
}

// Accepts only ASCII digits, at most nine of them, so std::stoi cannot overflow an int (999999999
// fits) and never throws. Leading zeros pass here: "007" reads 7, which is within 255 for
// --digits.
bool isNumber(const std::string& value, int limit) {
    if (value.empty() || value.size() > 9 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    return std::stoi(value) <= limit;
}

// The value checks of the rule options with a fixed set of choices.
bool checkRuleValues(const CliOptions& options, std::string& error) {
    // The value of --in must be one of the three scopes.
    if (options.scope && !oneOf(*options.scope, {"name", "ext", "both"})) {
        error = Say(Message::InTakes, {*options.scope});
        return false;
    }
    // --at takes head, tail or a position from 1 to 1048576 (1 << 20) with no leading zero. For
    // example "12" passes, while "0", "012" and "2000000" give the AtTakes message.
    if (options.position && !oneOf(*options.position, {"head", "tail"}) &&
        !(isNumber(*options.position, 1 << 20) && *options.position != "0" &&
          options.position->front() != '0')) {
        error = Say(Message::AtTakes, {*options.position});
        return false;
    }
    // The case modes are spelled with hyphens exactly as listed in the help text.
    if (options.caseMode &&
        !oneOf(*options.caseMode, {"upper", "lower", "first-upper", "first-lower", "title"})) {
        error = Say(Message::CaseTakes, {*options.caseMode});
        return false;
    }
    // The conversion kinds accepted by --convert.
    if (options.convert &&
        !oneOf(*options.convert, {"pinyin", "traditional", "simplified", "halfwidth", "ascii"})) {
        error = Say(Message::ConvertTakes, {*options.convert});
        return false;
    }
    // The width is 0 to 255, and leading zeros are accepted, as isNumber allows them.
    if (options.digits && !isNumber(*options.digits, 255)) {
        error = Say(Message::DigitsTakes, {*options.digits});
        return false;
    }
    return true;
}

// Moves the rule options of from into to, leaving from without rules.
void moveRuleOptions(CliOptions& from, CliOptions& to) {
    // The fourteen rule options that carry a value. Together with the two flags below they are the
    // rule options AnyRuleGiven looks at, so an option added to one list belongs in the other.
    for (std::optional<std::string> CliOptions::*value :
         {&CliOptions::prefix, &CliOptions::mainName, &CliOptions::digits, &CliOptions::suffix,
          &CliOptions::extension, &CliOptions::start, &CliOptions::step, &CliOptions::find,
          &CliOptions::replace, &CliOptions::scope, &CliOptions::insert, &CliOptions::position,
          &CliOptions::caseMode, &CliOptions::convert}) {
        // A moved-from optional stays engaged, so the reset is what leaves from without this rule.
        to.*value = std::move(from.*value);
        (from.*value).reset();
    }
    // The two rule flags travel with their step as well. Clearing them lets the next step give
    // --regex again without GivenTwice.
    for (bool CliOptions::*flag : {&CliOptions::perFolder, &CliOptions::regex}) {
        to.*flag = from.*flag;
        from.*flag = false;
    }
}

// The value checks of every option with a fixed set of choices.
bool checkValues(const CliOptions& options, std::string& error) {
    // The rule values are checked first, on the options themselves: these are the rules after the
    // last --then, or all of them when there is no step.
    if (!checkRuleValues(options, error))
        return false;
    // sort is a plain string that is checked even when --sort was not given, so the value
    // CliOptions starts with has to be one of these choices.
    if (!oneOf(options.sort, {"natural", "name", "path", "mtime", "taken", "size", "none"})) {
        error = Say(Message::SortTakes, {options.sort});
        return false;
    }
    // Only an order with an opposite takes --reverse: natural and none do not, and --reverse
    // without any --sort meets the starting value.
    if (options.reverse && !oneOf(options.sort, {"name", "path", "mtime", "taken", "size"})) {
        error = Say(Message::ReverseNeedsSort);
        return false;
    }
    // --color is optional; RunCli reads a missing value as "auto".
    if (options.color && !oneOf(*options.color, {"auto", "always", "never"})) {
        error = Say(Message::ColorTakes, {*options.color});
        return false;
    }
    return true;
}

// Fills the caller's options and error in place. m_next is the cursor into argv that run shares
// with the methods reading a value from the next word, so one of those calls can consume a word
// that run would otherwise see.
class Parser {
public:
    Parser(int argc, const char* const argv[], CliOptions& options, std::string& error)
        : m_argc(argc), m_argv(argv), m_options(options), m_error(error) {}

    // argv[0] is skipped. The loop advances m_next by itself, and valueOf or shortOptions may move
    // it on past a value.
    bool run() {
        bool optionsEnded = false;
        for (m_next = 1; m_next < m_argc;) {
            const std::string_view arg = m_argv[m_next++];
            // "-" alone, any one-character word, a word not starting with '-', and every word
            // after "--" become paths, so "-- --then" yields a path named --then.
            if (optionsEnded || arg == "-" || arg.size() < 2 || arg[0] != '-') {
                m_options.paths.emplace_back(arg);
            } else if (arg == "--") {
                optionsEnded = true;
            } else if (arg == "--then") {
                if (!endStep())
                    return false;
            } else if (arg.starts_with("--")) {
                // The body after the two dashes may hold "=value", as in "--prefix=IMG_".
                if (!longOption(arg.substr(2)))
                    return false;
            } else if (!shortOptions(arg.substr(1))) {
                return false;
            }
        }
        return finish();
    }

private:
    // Without '=', equals is npos and the name is the whole body.
    bool longOption(std::string_view body) {
        const size_t equals = body.find('=');
        const std::string_view name = body.substr(0, equals);
        // Unlike the table's options, these take a value only after '='. The next word is left
        // alone and reaches finish as a path.
        if (name == "undo" || name == "repair") {
            const bool undo = name == "undo";
            return runOption(undo ? "--undo" : "--repair", undo ? m_options.undo : m_options.repair,
                             undo ? m_options.undoRun : m_options.repairRun,
                             equals == std::string_view::npos
                                 ? std::nullopt
                                 : std::optional<std::string>(body.substr(equals + 1)));
        }
        // --sort fills a plain string, so a repeat is caught through sortGiven. The value is
        // assigned before that check, which does not matter because a second --sort fails the
        // parse.
        if (name == "sort") {
            std::string value;
            if (!valueOf("--sort", body, equals, value))
                return false;
            m_options.sort = value;
            return setOnce("--sort", m_options.sortGiven);
        }
        const OptionSpec* spec = findLong(name);
        if (spec == nullptr) {
            m_error = Say(Message::UnknownOption, {"--" + std::string(name)});
            return false;
        }
        // A flag written with a value, as in --regex=yes, is an error rather than being ignored.
        if (spec->flag != nullptr) {
            if (equals != std::string_view::npos) {
                m_error = Say(Message::TakesNoValue, {nameOf(*spec)});
                return false;
            }
            return setFlag(*spec);
        }
        // valueOf reports a missing value; setValue then reports a repeat.
        std::string value;
        return valueOf(nameOf(*spec), body, equals, value) && setValue(*spec, std::move(value));
    }

    // Flags may share one word, as in "-x0". The first option that needs a value takes the rest of
    // the word or, at its end, the next word: "-d3" and "-xd 3" both give digits "3", while "-dx"
    // gives digits "x".
    bool shortOptions(std::string_view cluster) {
        for (size_t i = 0; i < cluster.size(); ++i) {
            const OptionSpec* spec = findShort(cluster[i]);
            if (spec == nullptr) {
                m_error = Say(Message::UnknownOption, {std::string("-") + cluster[i]});
                return false;
            }
            if (spec->flag != nullptr) {
                if (!setFlag(*spec))
                    return false;
                continue;
            }
            std::string value;
            // The rest of the cluster is the value, so nothing after it is read as a flag; hence
            // the return below.
            if (i + 1 < cluster.size()) {
                value = cluster.substr(i + 1);
            } else if (m_next < m_argc) {
                value = m_argv[m_next++];
            } else {
                m_error = Say(Message::NeedsValue, {std::string("-") + cluster[i]});
                return false;
            }
            return setValue(*spec, std::move(value));
        }
        return true;
    }

    // "--prefix=" gives an empty value, which is accepted. The next word is taken as it stands,
    // even when it starts with '-': in "--prefix -x", -x is the prefix.
    bool valueOf(const std::string& shown, std::string_view body, size_t equals,
                 std::string& value) {
        if (equals != std::string_view::npos) {
            value = body.substr(equals + 1);
            return true;
        }
        if (m_next >= m_argc) {
            m_error = Say(Message::NeedsValue, {shown});
            return false;
        }
        value = m_argv[m_next++];
        return true;
    }

    // --undo and --repair take their run only as --undo=RUN here; a run given as the next word
    // arrives as a path and is taken over in finish, since they admit no paths.
    bool runOption(const char* shown, bool& given, std::string& slot,
                   std::optional<std::string> run) {
        // A run given twice, as in "--undo=a --undo=b", is stopped by setOnce; the slot has
        // already taken "b" by then.
        if (run)
            slot = *run;
        return setOnce(shown, given);
    }

    // A flag given twice, even once short and once long (-x --execute), is a GivenTwice error.
    bool setFlag(const OptionSpec& spec) { return setOnce(nameOf(spec), m_options.*(spec.flag)); }

    // Every option may appear once per command, and rule options once per step.
    bool setOnce(const std::string& shown, bool& given) {
        if (given) {
            m_error = Say(Message::GivenTwice, {shown});
            return false;
        }
        given = true;
        return true;
    }

    // Only reached for entries whose value is set, since both callers handle flags first.
    bool setValue(const OptionSpec& spec, std::string value) {
        std::optional<std::string>& slot = m_options.*(spec.value);
        if (slot) {
            m_error = Say(Message::GivenTwice, {nameOf(spec)});
            return false;
        }
        slot = std::move(value);
        return true;
    }

    // The rules given so far are a step; the next rules begin the next.
    bool endStep() {
        // Steps are numbered from 1: the first --then closes step 1, and an error in it is
        // reported as in step 1.
        if (!checkStepValues(m_options, m_options.steps.size() + 1))
            return false;
        // After the move m_options holds no rules, so "-p a --then -p b" is not a repeat: the
        // second -p fills the emptied slot.
        CliOptions step;
        moveRuleOptions(m_options, step);
        m_options.steps.push_back(std::move(step));
        return true;
    }

    // The same checks as for the whole command, with the message wrapped in the step's number.
    bool checkStepValues(const CliOptions& rules, size_t number) {
        std::string error;
        if (checkRuleValues(rules, error))
            return true;
        m_error = Say(Message::InStep, {std::to_string(number), error});
        return false;
    }

    bool finish() {
        // Once a --then has been seen, the rules left after it are the last step. They are checked
        // here with that step's number; checkValues below sees them again without a number.
        if (!m_options.steps.empty() && !checkStepValues(m_options, m_options.steps.size() + 1))
            return false;
        // undo takes precedence when both were given; CheckJournalCommand then rejects that
        // combination.
        std::string* run = m_options.undo     ? &m_options.undoRun
                           : m_options.repair ? &m_options.repairRun
                                              : nullptr;
        // Only a lone path, and only when no run came through "=". With two paths, or "--undo=a
        // b", the paths stay for CheckJournalCommand to reject as OneRunAtMost.
        if (run != nullptr && run->empty() && m_options.paths.size() == 1) {
            *run = m_options.paths.front();
            m_options.paths.clear();
        }
        // The fixed value sets are checked last, after the journal run has been settled.
        return checkValues(m_options, m_error);
    }

    int m_argc;
    const char* const* m_argv;
    CliOptions& m_options;
    std::string& m_error;
    // Set to 1 again at the start of run; this value only shows the starting point.
    int m_next = 1;
};

}  // namespace

// On false, error holds the message and options may be partly filled, so they are not used.
bool ParseCliArguments(int argc, const char* const argv[], CliOptions& options,
                       std::string& error) {
    return Parser(argc, argv, options, error).run();
}

// Covers only the rules in the options themselves, which are those after the last --then; callers
// test steps.empty() for the earlier steps.
bool AnyRuleGiven(const CliOptions& options) {
    return options.prefix || options.mainName || options.digits || options.suffix ||
           options.extension || options.find || options.replace || options.scope ||
           options.insert || options.position || options.caseMode || options.regex ||
           options.start || options.step || options.perFolder || options.convert;
}

// The checks run in order and the first one that fails sets error. shown names the first command
// set among --undo, --repair and --history, so --keep given alone is reported as --history before
// KeepWithRepair is reached.
bool CheckJournalCommand(const CliOptions& options, std::string& error) {
    const std::string shown = options.undo ? "--undo" : options.repair ? "--repair" : "--history";
    const std::string& run = options.undo ? options.undoRun : options.repairRun;
    // The three journal commands exclude one another; --keep is not counted here because it goes
    // with --repair.
    if (int(options.undo) + int(options.repair) + int(options.history) > 1) {
        error = Say(Message::JournalCommandsExclude);
    } else if (AnyRuleGiven(options) || !options.steps.empty() || options.sortGiven ||
               options.reverse || options.nulSeparated || options.preset || options.savePreset ||
               options.listPresets || options.dirs) {
        error = Say(Message::TakesNoRules, {shown});
    } else if (!options.paths.empty()) {
        error = options.history ? Say(Message::HistoryTakesNoPaths)
                                : Say(Message::OneRunAtMost, {shown});
    } else if ((options.history || options.repair) && options.execute) {
        error = Say(Message::TakesNoExecute, {shown});
    } else if (options.keep && !options.repair) {
        error = Say(Message::KeepWithRepair);
    } else if (!options.history && !run.empty() && !IsJournalName(run)) {
        // A run is a file of the journal folder as --history names it; a path could reach a
        // file the store never wrote.
        error = Say(Message::RunNotPath, {shown});
    } else {
        // Reached only when none of the checks above has failed.
        return true;
    }
    return false;
}

// A raw string returned as it is, in English whatever the message language. Its exit statuses
// match the kExit constants and the 128 + signal status that execute returns.
std::string HelpText() {
    return R"(Usage: quillmark-cli [RULES] [OPTIONS] PATH...
Rename many files at once with the rules of the Quillmark window. Without -x the new names are
only shown. A folder stands for all its files, recursively, as the window's "add folder" does.

Rules (one operation at a time; a character conversion and a letter case may be added to any
of them, the conversion first; several operations are steps, see --then):
  -p, --prefix TEXT    name template: text before the main name
  -m, --main TEXT      name template: the main name
  -d, --digits N       name template: width of the zero-filled sequence number (default 1)
      --start N        name template: the first number (default 0)
      --step N         name template: what each number adds (default 1)
      --per-folder     name template: number each folder's files from the start anew
  -s, --suffix TEXT    name template: text after the number
  -e, --ext TEXT       new extension (with a name template: template and extension)
  -f, --find TEXT      find and replace: the text to find
  -r, --replace TEXT   find and replace: the replacement (default: nothing)
      --in SCOPE       where to find: name, ext or both (default name)
      --regex          find a PCRE2 regular expression; the replacement may hold groups
                       ($1, ${name}, $0) and case changes (\U, \L, \u, \l, \E)
  -i, --insert TEXT    insert the text ...
      --at POSITION    ... at head, tail or before character N, from 1 (default head)
  -c, --case MODE      letter case: upper, lower, first-upper, first-lower or title (every
                       word's first letter upper)
      --convert KIND   characters: pinyin (Han characters to toneless pinyin, each syllable
                       capitalised), traditional, simplified, halfwidth or ascii (accents
                       removed)
      --then           end a step: the rule options before it are one step, those after it
                       the next, applied in order, each to the names the step before made
                       (-f IMG -r Trip --then -c lower --then -p x -d 3). A step holds one
                       operation as above; a template step numbers in the list's order and
                       its {name} is the name as the step receives it. The other options and
                       the paths may stand in any step and count for the whole command

Tokens in the template's texts (-p, -m, -s), in braces; {{ and }} are literal braces:
  {name}, {folder}     the current name without its extension; the name of its folder
  {mtime}, {mtime:FORMAT}
                       the modified date; FORMAT of YYYY YY MM DD hh mm ss and other
                       characters (default YYYY-MM-DD)
  {taken}, {taken:FORMAT}
                       the date a photo was taken (EXIF), else its modified date
  {camera}, {width}, {height}
                       a photo's camera model and size in pixels
  {artist}, {album}, {title}, {track}, {year}
                       audio tags ({track} in two digits)
  An unknown token or format is an error (status 2); a missing tag gives nothing.

Presets (files in $XDG_CONFIG_HOME/Quillmark/presets/, else ~/.config/Quillmark/presets/,
shared with the window):
      --preset NAME    rename by the rules of a saved preset (no rule options with it)
      --save-preset NAME
                       save the rules given (or --preset's) as a preset, replacing one of that
                       name, and exit without renaming (no paths)
      --presets        list the saved presets, one name per line

Options:
      --sort ORDER     order of the numbering: natural (default, as the window), name, path,
                       mtime (modified time), taken (date a photo was taken, else its
                       modified time), size or none (as given and as found on disk);
                       names follow the collation of LC_ALL, LC_COLLATE or LANG (pinyin in
                       zh_*), numbers by value
      --reverse        with --sort name, path, mtime, taken or size: the opposite order
  -0, --null           read NUL-separated paths from standard input (find -print0)
      --dirs           rename the folders given themselves instead of the files in them;
                       a folder's whole name is its stem (it has no extension); files
                       inside a renamed folder are renamed first
  -x, --execute        rename; without it a dry run prints the plan and touches nothing
      --json           one JSON object per line for each file (old, new, state code, state
                       text), then one for the summary
      --color WHEN     colour the characters a new name changes (green): auto (default: on a
                       terminal, unless NO_COLOR is set and not empty), always or never
      --changed        list only the files whose name changes (the summary counts all)
      --undo [RUN]     undo the last run, or the run named (as --history names it), as the
                       window's undo; a run cut short (killed, a crash) is repaired instead:
                       the files it renamed get their old names back
      --repair [RUN]   repair the newest run cut short, or the run named: restore the old
                       names and clean up what the run left (temporary names, placeholders)
      --keep           with --repair: keep the new names and close the run instead
      --history        list the kept runs: finished, undone, unfinished (cut short, to be
                       repaired), in progress (another quillmark holds it) or damaged
  -h, --help           show this help and exit
  -V, --version        show the version and exit

A run of -x ended by Ctrl+C (SIGINT) or SIGTERM finishes the renames under way, starts no
other, marks its journal and prints its summary.

Messages, states and summaries are in Chinese when QM_LANGUAGE, else the LANGUAGE list, else
LC_ALL, LC_MESSAGES or LANG names Chinese (zh...), in English otherwise; this help is English.

Exit status:
  0  every file renamed, or a dry run without conflicts
  1  some files failed, or a dry run found conflicts
  2  a usage error or bad input
  130, 143  a run of -x ended by SIGINT or SIGTERM
)";
}

}  // namespace qm::cli
