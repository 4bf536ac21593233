// Conflicts in the preview, before any run, and what the run then does with them; the
// permutation property; names taken byte for byte on a POSIX file system.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "engine/entry_state.h"
#include "engine/target_path.h"
#include "platform/folder_listing.h"
#include "tests/engine/run_fixture.h"

namespace qm {
namespace {

using test::ReadContent;
using test::TempFolder;

std::vector<EntryState> States(const CAdapterFileList& list) {
    std::vector<EntryState> states;
    for (int i = 0; i < list.count(); ++i)
        states.push_back(list.copyEntry(i).state);
    return states;
}

struct ConflictCase {
    const char* label;
    std::vector<std::string> files;      // listed, in this order
    std::vector<std::string> outsiders;  // on disk, not listed
    std::function<void(RuleSet&)> rules;
    std::vector<EntryState> before;  // the preview's states
    std::vector<EntryState> after;   // after the run
};

void PrintTo(const ConflictCase& c, std::ostream* out) {
    *out << c.label;
}

auto replaceInName(std::wstring find, std::wstring replacement) {
    return [find, replacement](RuleSet& r) {
        r.operation = RenameOperation::ReplaceInName;
        r.topText = find;
        r.bottomText = replacement;
    };
}

auto templateNames(std::wstring prefix) {
    return [prefix](RuleSet& r) {
        r.operation = RenameOperation::NameTemplate;
        r.prefix = prefix;
    };
}

using S = EntryState;

const ConflictCase kConflictCases[] = {
    {"duplicate_targets",
     {"a.x", "a.y", "b.x"},
     {},
     [](RuleSet& r) {
         r.operation = RenameOperation::NewExtension;
         r.newExtText = L"z";
     },
     {S::ConflictDuplicate, S::ConflictDuplicate, S::Pending},
     {S::Exists, S::Exists, S::Renamed}},
    {"target_held_by_an_outsider",
     {"a.txt"},
     {"b.txt"},
     replaceInName(L"a", L"b"),
     {S::ConflictExists},
     {S::Exists}},
    {"target_held_by_a_file_that_stays_and_those_waiting",
     {"c.txt", "b.txt", "a.txt"},
     {},
     // b and c stay (nothing to replace), and a -> b finds b staying.
     replaceInName(L"a", L"b"),
     {S::Unchanged, S::Unchanged, S::ConflictExists},
     {S::Unchanged, S::Unchanged, S::Exists}},
    {"a_chain_blocked_at_its_head",
     // p0 -> p1? The template gives entry i the name p<i>: q.txt -> p0, p0 -> p1, p1 -> p2,
     // and p2 is held by an outsider, so the whole chain stays.
     {"q.txt", "p0.txt", "p1.txt"},
     {"p2.txt"},
     templateNames(L"p"),
     {S::ConflictExists, S::ConflictExists, S::ConflictExists},
     {S::Exists, S::Exists, S::Exists}},
    {"a_swap_is_no_conflict",
     {"p1.txt", "p0.txt"},
     {},
     templateNames(L"p"),
     {S::Pending, S::Pending},
     {S::Renamed, S::Renamed}},
    {"refused_and_too_long_names",
     {"a.txt", "b.txt"},
     {},
     [](RuleSet& r) {
         r.operation = RenameOperation::InsertAtHead;
         r.topText = std::wstring(300, L'n');
     },
     {S::ConflictNameTooLong, S::ConflictNameTooLong},
     {S::NameTooLong, S::NameTooLong}},
    {"separator_in_a_name",
     {"a.txt", "b.txt"},
     {},
     replaceInName(L"a", L"x/y"),
     {S::ConflictIllegalName, S::Unchanged},
     {S::IllegalName, S::Unchanged}},
};

class ConflictCases : public test::RunFixture,
                      public ::testing::WithParamInterface<ConflictCase> {};

TEST_P(ConflictCases, ShowBeforeTheRunAndLeaveTheFilesInPlace) {
    const ConflictCase& c = GetParam();
    for (const std::string& name : c.outsiders)
        m_temp.file(name, "outsider " + name);
    addFiles(c.files);
    setRules(c.rules);
    EXPECT_EQ(States(m_list), c.before);
    const int conflicts = static_cast<int>(
        std::count_if(c.before.begin(), c.before.end(), [](S s) { return IsConflict(s); }));
    EXPECT_EQ(m_list.conflictCount(), conflicts);
    runAndWait();
    EXPECT_EQ(m_host.conflictQuestions(),
              conflicts > 0 ? std::vector<int>{conflicts} : std::vector<int>{});
    EXPECT_EQ(States(m_list), c.after);
    for (size_t i = 0; i < c.files.size(); ++i) {
        if (IsConflict(c.before[i])) {
            EXPECT_EQ(ReadContent(bytesAt(c.files[i])), c.files[i]) << c.files[i];
        }
    }
    for (const std::string& name : c.outsiders)
        EXPECT_EQ(ReadContent(bytesAt(name)), "outsider " + name);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConflictCases, ::testing::ValuesIn(kConflictCases),
                         [](const auto& info) { return std::string(info.param.label); });

class Conflicts : public test::RunFixture {};

TEST_F(Conflicts, AnsweringNoRenamesNothing) {
    m_temp.file("b.txt", "outsider");
    addFiles({"a.txt", "c.txt"});
    setRules(replaceInName(L"a", L"b"));
    m_host.answerConflictQuestion(false);
    m_host.onRenameClicked();
    EXPECT_FALSE(m_host.busy());
    EXPECT_EQ(m_host.conflictQuestions(), std::vector<int>{1});
    EXPECT_EQ(ReadContent(bytesAt("a.txt")), "a.txt");
}

TEST_F(Conflicts, AFileThatAppearsCountsOnceTheFoldersAreReadAgain) {
    addFiles({"a.txt"});
    setRules(replaceInName(L"a", L"b"));
    EXPECT_EQ(States(m_list), std::vector<S>{S::Pending});
    m_temp.file("b.txt", "newcomer");
    // Keystrokes use the snapshot; coming back to the window reads the folder again.
    setRules(replaceInName(L"a", L"b"));
    EXPECT_EQ(States(m_list), std::vector<S>{S::Pending});
    m_list.RefreshFolderSnapshots();
    EXPECT_EQ(States(m_list), std::vector<S>{S::ConflictExists});
}

TEST_F(Conflicts, AFolderScanServesTheNextCheckUntilTheFoldersAreReadAgain) {
    m_temp.file("dir/a.txt", "a");
    setRules(replaceInName(L"a", L"b"));
    // As the command line's -x: no check while adding, one at the press.
    m_list.setConflictCheck(false);
    m_host.addFolders({FileNameToWide(m_temp.at("dir"))});
    m_temp.file("dir/b.txt", "came after the scan");
    m_list.setConflictCheck(true);
    m_list.CheckConflicts();
    EXPECT_EQ(States(m_list), std::vector<S>{S::Pending});
    m_list.RefreshFolderSnapshots();
    EXPECT_EQ(States(m_list), std::vector<S>{S::ConflictExists});
}

TEST_F(Conflicts, AfterARunThePreviewSeesTheFilesWhereTheRunLeftThem) {
    addFiles({"a.txt", "keep.txt"});
    setRules(replaceInName(L"a", L"b"));
    runAndWait();
    ASSERT_EQ(ReadContent(bytesAt("b.txt")), "a.txt");
    // a.txt is free now, and b.txt is taken: by the entry itself, which may move away.
    setRules(replaceInName(L"b", L"a"));
    EXPECT_EQ(States(m_list), (std::vector<S>{S::Pending, S::Unchanged}));
    setRules(replaceInName(L"keep", L"b"));
    EXPECT_EQ(States(m_list), (std::vector<S>{S::Unchanged, S::ConflictExists}));
}

TEST_F(Conflicts, APreviewThatChangesNothingChangesNothingOnDisk) {
    // Trailing dots and spaces are part of a name on a POSIX file system.
    addFiles({"name..", "name ", "a.b. ", "plain"});
    setRules(replaceInName(L"zzz", L"y"));
    EXPECT_EQ(States(m_list), std::vector<S>(4, S::Unchanged));
    runAndWait();
    EXPECT_EQ(m_host.lastSummary().succeeded, 4);
    for (const char* name : {"name..", "name ", "a.b. ", "plain"})
        EXPECT_EQ(ReadContent(bytesAt(name)), name);
}

// Random permutations of the names in a folder, with files outside the list holding some of
// the targets: afterwards every entry without a conflict has its new name, every conflicting
// one its old name, and every content is on disk exactly once.
TEST_F(Conflicts, AnyPermutationEndsWithEveryFileOnce) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        TempFolder folder;
        CAdapterFileList list;
        TestHost host(list);
        std::mt19937 random(seed);
        const int listed = 6 + static_cast<int>(random() % 20);
        const int universe = listed + static_cast<int>(random() % 4);
        list.setWorkerCount(1 + static_cast<int>(random() % 4));
        std::vector<int> numbers(static_cast<size_t>(universe));
        for (int i = 0; i < universe; ++i)
            numbers[static_cast<size_t>(i)] = i;
        std::shuffle(numbers.begin(), numbers.end(), random);
        const auto nameOf = [](int k) { return "p" + std::to_string(k) + ".dat"; };
        // The first `listed` numbers are listed in this order; of the rest, some are outsiders.
        std::vector<std::wstring> paths;
        std::set<std::string> onDisk;
        for (int i = 0; i < universe; ++i) {
            const std::string name = nameOf(numbers[static_cast<size_t>(i)]);
            if (i < listed) {
                paths.push_back(FileNameToWide(folder.file(name, name)));
                onDisk.insert(name);
            } else if (random() % 2 == 0) {
                folder.file(name, name);
                onDisk.insert(name);
            }
        }
        host.addFiles(paths);
        templateNames(L"p")(host.rules());
        host.onRulesChanged();

        // What must stay, by a plain fixpoint: entry i goes to p<i>, unless a file that stays
        // holds that name.
        std::set<std::string> staying(onDisk);
        std::vector<bool> moves(static_cast<size_t>(listed), true);
        for (int i = 0; i < listed; ++i)
            staying.erase(nameOf(numbers[static_cast<size_t>(i)]));
        for (bool changed = true; changed;) {
            changed = false;
            for (int i = 0; i < listed; ++i) {
                const std::string from = nameOf(numbers[static_cast<size_t>(i)]);
                if (moves[static_cast<size_t>(i)] &&
                    (from == nameOf(i) || staying.count(nameOf(i)))) {
                    moves[static_cast<size_t>(i)] = false;
                    staying.insert(from);
                    changed = true;
                }
            }
        }
        host.onRenameClicked();
        ASSERT_TRUE(host.waitForRunEnd());
        std::multiset<std::string> contents;
        FolderListing listing;
        ASSERT_TRUE(listing.read(folder.path()));
        for (int i = 0; i < listing.size(); ++i)
            contents.insert(ReadContent(folder.at(listing.name(i))));
        EXPECT_EQ(contents, std::multiset<std::string>(onDisk.begin(), onDisk.end()));
        for (int i = 0; i < listed; ++i) {
            const std::string from = nameOf(numbers[static_cast<size_t>(i)]);
            const std::string where =
                moves[static_cast<size_t>(i)] || from == nameOf(i) ? nameOf(i) : from;
            EXPECT_EQ(ReadContent(folder.at(where)), from) << "entry " << i;
        }
    }
}

TEST(TargetName, FollowsTheNameRulesOfTheFileSystem) {
    struct Case {
        const char* label;
        std::wstring newName, newExt;
        bool windowsNames;
        EntryState state;
        std::wstring name;
    };
    const Case cases[] = {
        {"posix_keeps_trailing_dots", L"b..", L".", false, S::Pending, L"b.."},
        {"posix_keeps_trailing_spaces", L"b ", L".t ", false, S::Pending, L"b .t "},
        {"posix_takes_colons", L"b:c", L".txt", false, S::Pending, L"b:c.txt"},
        {"windows_drops_trailing_dots_and_spaces", L"b", L". .", true, S::Pending, L"b"},
        {"windows_refuses_a_colon", L"b:c", L".txt", true, S::ConflictIllegalName, L""},
        {"windows_refuses_a_question_mark", L"b?", L".txt", true, S::ConflictIllegalName, L""},
        {"windows_name_of_only_dots", L"...", L".", true, S::ConflictIllegalName, L""},
        {"dot_dot_everywhere", L"..", L".", false, S::ConflictIllegalName, L""},
        {"backslash_everywhere", L"a\\b", L".", false, S::ConflictIllegalName, L""},
        {"same_name_after_the_rules", L"a", L".txt", false, S::Unchanged, L"a.txt"},
    };
    for (const Case& c : cases) {
        FileListData data;
        data.appendPath("/f/a.txt");
        data.setTarget(0, EncodeText(c.newName), EncodeText(c.newExt));
        FileSystemKind kind;
        kind.windowsNames = c.windowsNames;
        std::string name;
        EXPECT_EQ(BuildTargetName(NamesOf(data, data.entries[0]), kind, name), c.state) << c.label;
        if (c.state != S::ConflictIllegalName) {
            EXPECT_EQ(FileNameToWide(name), c.name) << c.label;
        }
    }
}

}  // namespace
}  // namespace qm
