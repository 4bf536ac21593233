// Steps: quillmark-cli's --then and the window's engine calls name the files exactly as running
// each operation on its own, one run after another, does; and a bad step is refused by number.
#include <gtest/gtest.h>

#include <map>

#include "engine/adapter_file_list.h"
#include "engine/refresh_preview.h"
#include "platform/file_name_text.h"
#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

using Names = std::map<std::string, std::string>;  // old path → new path, relative

// The files of every case, in the order every list holds them (--sort none keeps it).
const std::vector<std::string> kFiles = {"IMG_001.JPG", "IMG_002.jpg", "Holiday IMG.png",
                                         "notes.TXT", "sub/IMG_003.jpg"};

// Couples one command-line group with the RuleSet the panel would hold for it, so the same step
// drives both the CLI runs and the window's engine calls.
struct Step {
    std::vector<std::string> args;  // the command line's group
    RuleSet rules;                  // the panel set the same way
};

// Each case's expected result is keyed by the original relative path and holds the path after
// every step. The what text labels failures through SCOPED_TRACE.
struct StepsCase {
    const char* what;
    std::vector<Step> steps;
    Names expected;
};

// Builds a ReplaceInName rule: topText is the text to find and bottomText its replacement, matched
// literally unless regex is set, like -f/-r with or without --regex.
RuleSet Replace(const wchar_t* find, const wchar_t* with, bool regex = false) {
    RuleSet rules;
    rules.operation = RenameOperation::ReplaceInName;
    rules.topText = find;
    rules.bottomText = with;
    rules.regex = regex;
    return rules;
}

// The scope defaults to ReplaceInName, which changes only the name: in the first case the
// extension keeps JPG. ReplaceInBoth matches --in both, which also upper-cases extensions such as
// .png into .PNG.
RuleSet Case(CaseMode mode, RenameOperation scope = RenameOperation::ReplaceInName) {
    RuleSet rules;
    rules.operation = scope;
    rules.caseMode = mode;
    return rules;
}

// Leaves the operation at its default, so only the template fields count. For example,
// Template(L"x", L"", L"3") stands for -p x -d 3, which gives x000, x001 and so on.
RuleSet Template(const wchar_t* prefix, const wchar_t* mainName, const wchar_t* digits) {
    RuleSet rules;
    rules.prefix = prefix;
    rules.mainName = mainName;
    rules.digits = digits;
    return rules;
}

// replaceMode false makes topText the text to insert. bottomText carries the position: empty for
// the head or tail, and "3" for --at 3.
RuleSet Insert(RenameOperation where, const wchar_t* text, const wchar_t* position = L"") {
    RuleSet rules;
    rules.operation = where;
    rules.replaceMode = false;
    rules.topText = text;
    rules.bottomText = position;
    return rules;
}

// Every run starts from the same five names, so the chained runs, the --then runs and the window
// see identical input.
void MakeFiles(const test::TempFolder& folder) {
    for (const std::string& name : kFiles)
        folder.file(name);
}

// Each step as a run of its own (-x), the files given in the list's order with the names the
// run before gave them.
Names RunOneAfterAnother(const StepsCase& c) {
    test::TempFolder folder;
    MakeFiles(folder);
    // current[i] is the present name of kFiles[i]; each step's run rewrites it, so the next step
    // is given the names the last one produced.
    std::vector<std::string> current = kFiles;
    for (const Step& step : c.steps) {
        std::vector<std::string> args = step.args;
        // -x makes each run rename on disk, so the next run finds the new names. --sort none keeps
        // the operands in kFiles order, which counters depend on.
        args.insert(args.end(), {"-x", "--json", "--sort", "none"});
        args.insert(args.end(), current.begin(), current.end());
        const test::CliResult result = test::RunCli(args, folder.path());
        EXPECT_EQ(result.status, 0) << result.err;
        const Names renamed = test::JsonRenames(result.out);
        // A path the JSON did not report becomes <missing>, so the final map cannot equal the
        // expected one.
        for (std::string& path : current)
            path = renamed.count(path) != 0 ? renamed.at(path) : "<missing>";
    }
    // Re-keys the result by original name: index i ties current[i] back to kFiles[i].
    Names names;
    for (size_t i = 0; i < kFiles.size(); ++i)
        names[kFiles[i]] = current[i];
    return names;
}

// Joins the groups with --then between them and none before the first. For example, {-c lower} and
// {-p x} become -c lower --then -p x.
std::vector<std::string> WithThen(const StepsCase& c) {
    std::vector<std::string> args;
    for (const Step& step : c.steps) {
        if (!args.empty())
            args.push_back("--then");
        args.insert(args.end(), step.args.begin(), step.args.end());
    }
    return args;
}

// The window: the files added in order, the steps kept, the last one in the panel.
Names WindowPreview(const StepsCase& c, size_t splitFrom) {
    test::TempFolder folder;
    MakeFiles(folder);
    // back() needs at least one step; every case here has two or more.
    RuleSteps rules;
    for (const Step& step : c.steps)
        rules.steps.push_back(step.rules);
    rules.panel = rules.steps.back();
    rules.steps.pop_back();
    CAdapterFileList list;
    // The split point decides where the preview divides the list; 1 << 30 lies past any count
    // here, and 1 splits after the first file.
    list.setPreviewSplitFrom(splitFrom);
    for (const std::string& name : kFiles)
        list.AddEntry(folder.at(name));
    // Computes every entry's target through the kept steps and then the panel, before the names
    // are read back below.
    SettleAddedEntries(list, rules);
    Names names;
    for (int i = 0; i < list.count(); ++i) {
        const FileEntry& entry = list.entryAt(i);
        // The part of the folder path past the temp folder and its separator, followed by the
        // target, gives bare names at the top and a sub/ prefix below. kFiles[i] assumes the list
        // keeps the order the entries were added in.
        names[kFiles[static_cast<size_t>(i)]] =
            list.data().folderPathOf(entry).substr(folder.path().size() + 1) +
            std::string(list.data().plainTargetOf(entry));
    }
    return names;
}

TEST(CliSteps, StepsNameFilesAsTheOperationsRunOneAfterAnother) {
    using Op = RenameOperation;
    // Worked examples. Case 2 restarts the counter per folder, so sub/ gets 01 again. In case 4,
    // the anchored pattern matches img_001 only after lowering, and "holiday img" stays as it is.
    // In case 5 the counter gives n10, n15 … n30; digits 1 does not cut them; --at 3 inserts
    // before the third character, giving n1_0.
    const StepsCase cases[] = {
        {"replace, then lower case, then a numbered template",
         {{{"-f", "IMG", "-r", "Trip"}, Replace(L"IMG", L"Trip")},
          {{"-c", "lower"}, Case(CaseMode::AllLower)},
          {{"-p", "x", "-d", "3"}, Template(L"x", L"", L"3")}},
         {{"IMG_001.JPG", "x000.JPG"},
          {"IMG_002.jpg", "x001.jpg"},
          {"Holiday IMG.png", "x002.png"},
          {"notes.TXT", "x003.TXT"},
          {"sub/IMG_003.jpg", "sub/x004.jpg"}}},
        {"upper case, then a template of the upper-case name, per folder",
         {{{"-c", "upper", "--in", "both"}, Case(CaseMode::AllUpper, Op::ReplaceInBoth)},
          {{"-m", "{name}-", "-d", "2", "--per-folder", "--start", "1"},
           [] {
               // The panel keeps start as text, as --start 1 gives it, and perFolder stands for
               // --per-folder.
               RuleSet rules = Template(L"", L"{name}-", L"2");
               rules.perFolder = true;
               rules.start = L"1";
               return rules;
           }()}},
         {{"IMG_001.JPG", "IMG_001-01.JPG"},
          {"IMG_002.jpg", "IMG_002-02.JPG"},
          {"Holiday IMG.png", "HOLIDAY IMG-03.PNG"},
          {"notes.TXT", "NOTES-04.TXT"},
          {"sub/IMG_003.jpg", "sub/IMG_003-01.JPG"}}},
        {"insert at the head, at the tail, then a new extension",
         {{{"-i", "a-"}, Insert(Op::InsertAtHead, L"a-")},
          {{"-i", "-z", "--at", "tail"}, Insert(Op::InsertAtTail, L"-z")},
          {{"-e", "dat"},
           [] {
               // newExtText holds the extension without a dot, as -e dat does.
               RuleSet rules;
               rules.operation = Op::NewExtension;
               rules.newExtText = L"dat";
               return rules;
           }()}},
         {{"IMG_001.JPG", "a-IMG_001-z.dat"},
          {"IMG_002.jpg", "a-IMG_002-z.dat"},
          {"Holiday IMG.png", "a-Holiday IMG-z.dat"},
          {"notes.TXT", "a-notes-z.dat"},
          {"sub/IMG_003.jpg", "sub/a-IMG_003-z.dat"}}},
        {"a pattern that matches only the lower-case names the step before made",
         {{{"-c", "lower"}, Case(CaseMode::AllLower)},
          {{"--regex", "-f", "^img_(\\d+)$", "-r", "photo-$1"},
           Replace(L"^img_(\\d+)$", L"photo-$1", true)}},
         {{"IMG_001.JPG", "photo-001.JPG"},
          {"IMG_002.jpg", "photo-002.jpg"},
          {"Holiday IMG.png", "holiday img.png"},
          {"notes.TXT", "notes.TXT"},
          {"sub/IMG_003.jpg", "sub/photo-003.jpg"}}},
        {"numbered by a start and step, then an insertion inside the number",
         {{{"-p", "n", "--start", "10", "--step", "5"},
           [] {
               // start and step are text fields as well: 10 and 5 give 10, 15, 20, 25, 30 across
               // the five files.
               RuleSet rules = Template(L"n", L"", L"1");
               rules.start = L"10";
               rules.step = L"5";
               return rules;
           }()},
          {{"-i", "_", "--at", "3"}, Insert(Op::InsertAtPosition, L"_", L"3")}},
         {{"IMG_001.JPG", "n1_0.JPG"},
          {"IMG_002.jpg", "n1_5.jpg"},
          {"Holiday IMG.png", "n2_0.png"},
          {"notes.TXT", "n2_5.TXT"},
          {"sub/IMG_003.jpg", "sub/n3_0.jpg"}}},
    };
    for (const StepsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The chained single runs must first give the expected names; they then serve as the
        // reference for --then and for the window.
        const Names oneAfterAnother = RunOneAfterAnother(c);
        EXPECT_EQ(oneAfterAnother, c.expected);

        // The command line: the dry run shows them, the run gives them to the files.
        test::TempFolder folder;
        MakeFiles(folder);
        // Without -x this first run only reports, so the files keep their names for the executing
        // run below.
        std::vector<std::string> args = WithThen(c);
        args.insert(args.end(), {"--json", "--sort", "none"});
        args.insert(args.end(), kFiles.begin(), kFiles.end());
        test::CliResult result = test::RunCli(args, folder.path());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(test::JsonRenames(result.out), oneAfterAnother);
        // Adding -x after the operands turns the same arguments into the real run in the same
        // folder.
        args.push_back("-x");
        result = test::RunCli(args, folder.path());
        EXPECT_EQ(result.status, 0) << result.err;
        for (const auto& [from, to] : oneAfterAnother) {
            EXPECT_TRUE(test::Exists(folder.at(to))) << to;
            // A name the steps left unchanged, such as notes.TXT in the regex case, exists under
            // both keys, so only a changed source must be gone.
            if (from != to) {
                EXPECT_FALSE(test::Exists(folder.at(from))) << from;
            }
        }

        // The window's engine, previewing on one thread and in two parts.
        for (size_t splitFrom : {size_t(1) << 30, size_t(1)})
            EXPECT_EQ(WindowPreview(c, splitFrom), oneAfterAnother) << "split from " << splitFrom;
    }
}

// The rejected argument sets must exit with status 2, print one line naming the bad step or
// option, and leave every file as it was.
TEST(CliSteps, ABadStepIsAUsageErrorNamingItAndRenamesNothing) {
    struct Case {
        std::vector<std::string> args;
        std::string says;
    };
    // A step is counted from 1 at the left of --then. A --then with nothing after it, or with
    // nothing before it, is an empty step.
    const Case cases[] = {
        {{"-f", "IMG", "--then", "-c", "shout"}, "step 2: --case takes"},
        {{"-f", "IMG", "--then"}, "step 2: no rule given"},
        {{"--then", "-c", "lower"}, "step 1: no rule given"},
        {{"-f", "IMG", "-i", "x", "--then", "-c", "lower"}, "step 1: choose one operation"},
        {{"-c", "lower", "--then", "--regex", "-f", "("}, "step 2: invalid regular expression"},
        {{"--regex", "-f", "IMG", "-r", "$9", "--then", "-c", "lower"},
         "step 1: invalid replacement"},
        {{"-c", "lower", "--then", "-p", "{nope}"}, "step 2: unknown token"},
        // The other options count once for every step.
        {{"-c", "lower", "--json", "--then", "-c", "upper", "--json"}, "option --json given twice"},
        // Without --then, two operations are still one rule too many.
        {{"-f", "IMG", "-p", "x"}, "choose one operation"},
    };
    for (const Case& c : cases) {
        test::TempFolder folder;
        MakeFiles(folder);
        std::vector<std::string> args = c.args;
        // -x and "." would rename the whole folder if the arguments were accepted, so the
        // existence checks below show that nothing ran.
        args.insert(args.end(), {"-x", "."});
        const test::CliResult result =
            test::RunCli(args, folder.path(), {}, {}, {"QM_LANGUAGE=en"});
        SCOPED_TRACE(result.err);
        EXPECT_EQ(result.status, 2);
        // Exactly one line: the error must not be followed by usage text or by a second report.
        EXPECT_EQ(test::Lines(result.err).size(), 1u);
        EXPECT_NE(result.err.find(c.says), std::string::npos);
        for (const std::string& name : kFiles)
            EXPECT_TRUE(test::Exists(folder.at(name))) << name;
    }
}

}  // namespace
}  // namespace qm
