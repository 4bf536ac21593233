// Every operation and letter case of the command line names the files exactly as the window's
// preview does with the panel set the same way.
#include <gtest/gtest.h>

#include <map>

#include "engine/adapter_file_list.h"
#include "engine/refresh_preview.h"
#include "engine/scan_folder.h"
#include "platform/file_name_text.h"
#include "tests/cli/cli_json.h"
#include "tests/cli/cli_runner.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

struct RuleCase {
    const char* name;
    std::vector<std::string> args;
    // The command-line arguments are compared with the panel's settings for the same rule.
    RuleSet panel;  // what the rule panel holds for the same rule
};

// Fills in only the operation and the case mode. Every other field keeps the RuleSet default, as a
// freshly reset panel would.
RuleSet Panel(RenameOperation operation, CaseMode caseMode = CaseMode::None) {
    RuleSet rules;
    rules.operation = operation;
    rules.caseMode = caseMode;
    return rules;
}

// The extension text matters only for TemplateAndExtension. For a plain template it is left empty.
RuleSet Template(std::wstring prefix, std::wstring mainName, std::wstring digits,
                 std::wstring suffix, RenameOperation operation = RenameOperation::NameTemplate,
                 std::wstring ext = L"") {
    RuleSet rules = Panel(operation);
    rules.prefix = std::move(prefix);
    rules.mainName = std::move(mainName);
    rules.digits = std::move(digits);
    rules.suffix = std::move(suffix);
    rules.newExtText = std::move(ext);
    return rules;
}

// replaceMode is set only for the three replace operations. The insert operations keep it false
// and use the bottom field for the position, as in "3" or "40" below.
RuleSet Fields(RenameOperation operation, std::wstring top, std::wstring bottom,
               CaseMode caseMode = CaseMode::None) {
    RuleSet rules = Panel(operation, caseMode);
    rules.topText = std::move(top);
    rules.bottomText = std::move(bottom);
    rules.replaceMode = operation == RenameOperation::ReplaceInName ||
                        operation == RenameOperation::ReplaceInExtension ||
                        operation == RenameOperation::ReplaceInBoth;
    return rules;
}

// Builds the panel settings for a new extension. An empty text stands for a name with no
// extension, as "-e ''" does on the command line.
RuleSet Extension(std::wstring ext, CaseMode caseMode = CaseMode::None) {
    RuleSet rules = Panel(RenameOperation::NewExtension, caseMode);
    rules.newExtText = std::move(ext);
    return rules;
}

// The names the window previews for the folder's files under rules: old path → new path.
std::map<std::string, std::string> WindowPreview(const std::string& folder, const RuleSet& rules) {
    // Unlike the regex test's helper, the paths are copied as raw bytes here; the file names below
    // are all valid UTF-8.
    CAdapterFileList list;
    ScanFolder(list, FileNameToWide(folder));
    SettleAddedEntries(list, rules);
    std::map<std::string, std::string> names;
    for (int i = 0; i < list.count(); ++i) {
        const FileEntry& entry = list.entryAt(i);
        const FileListData& data = list.data();
        const std::string oldPath = data.pathOf(entry).substr(folder.size() + 1);
        const std::string newPath = data.folderPathOf(entry).substr(folder.size() + 1) +
                                    std::string(data.plainTargetOf(entry));
        names[oldPath] = newPath;
    }
    return names;
}

TEST(CliRules, EveryOperationAndCaseNamesFilesAsTheWindowPreviews) {
    using Op = RenameOperation;
    // The cases also try options written in other forms: "-iX" with the value attached and
    // "--find=a" with an equals sign. A position of 40 lies past the end of every name.
    const RuleCase cases[] = {
        {"template",
         {"-p", "P_", "-m", "Trip", "-d", "3", "-s", "_s"},
         Template(L"P_", L"Trip", L"3", L"_s")},
        {"template default digits", {"-m", "x"}, Template(L"", L"x", L"1", L"")},
        {"template and extension",
         {"-m", "doc", "-e", "md"},
         Template(L"", L"doc", L"1", L"", Op::TemplateAndExtension, L"md")},
        {"new extension", {"-e", "Txt"}, Extension(L"Txt")},
        {"no extension", {"-e", ""}, Extension(L"")},
        {"replace in name", {"-f", "o", "-r", "0"}, Fields(Op::ReplaceInName, L"o", L"0")},
        {"delete in name", {"-f", " "}, Fields(Op::ReplaceInName, L" ", L"")},
        {"replace in ext",
         {"-f", "t", "-r", "T", "--in", "ext"},
         Fields(Op::ReplaceInExtension, L"t", L"T")},
        {"replace in both",
         {"--find=a", "--replace=4", "--in=both"},
         Fields(Op::ReplaceInBoth, L"a", L"4")},
        {"insert at head", {"-i", "new_"}, Fields(Op::InsertAtHead, L"new_", L"")},
        {"insert at tail", {"-i", "_end", "--at", "tail"}, Fields(Op::InsertAtTail, L"_end", L"")},
        {"insert at position", {"-iX", "--at", "3"}, Fields(Op::InsertAtPosition, L"X", L"3")},
        {"insert past the end",
         {"-i", "Z", "--at", "40"},
         Fields(Op::InsertAtPosition, L"Z", L"40")},
        {"upper", {"-c", "upper"}, Fields(Op::ReplaceInName, L"", L"", CaseMode::AllUpper)},
        {"lower in both",
         {"-c", "lower", "--in", "both"},
         Fields(Op::ReplaceInBoth, L"", L"", CaseMode::AllLower)},
        {"first upper with a replace",
         {"-f", "o", "-r", "0", "-c", "first-upper"},
         Fields(Op::ReplaceInName, L"o", L"0", CaseMode::FirstUpper)},
        {"first lower of a new extension",
         {"-e", "JPG", "-c", "first-lower"},
         Extension(L"JPG", CaseMode::FirstLower)},
    };
    test::TempFolder folder;
    // The names cover several dots, no extension, a hidden file two folders down, a non-ASCII
    // capital and a space just before the extension.
    for (const char* name : {"IMG_2.JPG", "photo one.txt", "a.b.tar", "noext", "Ärger.Txt",
                             "sub/inner file.dat", "sub/deeper/.hidden", "ends with space .txt"})
        folder.file(name);
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--json", "."});
        // Every case is a dry run in the same folder, so the files stay as created and each case
        // starts from the same tree.
        const test::CliResult result = test::RunCli(args, folder.path());
        // Some rules leave a name empty or doubled here: a conflict (1), still previewed.
        ASSERT_NE(result.status, 2) << result.err;
        auto shown = test::JsonRenames(result.out);
        // The whole map must match, so even names the rule leaves alone have to agree.
        EXPECT_EQ(shown, WindowPreview(folder.path(), c.panel));
    }
    // The dry runs touched nothing.
    EXPECT_TRUE(test::Exists(folder.at("IMG_2.JPG")));
    EXPECT_TRUE(test::Exists(folder.at("sub/deeper/.hidden")));
}

}  // namespace
}  // namespace qm
