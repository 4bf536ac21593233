/*
 * Runs real renames over files in a temporary folder and checks the state each entry ends with and
 * what is left on disk. One parameterized test walks the kRunCases table: each case creates its
 * files, may change the disk after they were added, sets its rules, runs with a single worker and
 * compares every entry's state and the listed files' contents. The RenameRunEdges tests add cases
 * that do not fit the table: path lengths, a path that holds an unpaired surrogate, and how a
 * renamed entry describes its file. The list, the temporary folder, the host and the helpers all
 * come from RunFixture.
 */
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <functional>

#include "engine/entry_state.h"
#include "tests/engine/run_fixture.h"

namespace qm {
namespace {

using test::ReadContent;
using test::TempFolder;

// One run over real files: the files to create (name bytes, each holding its own name), what
// happens to the disk after they were added, the rules, the state every entry ends with, and
// the disk afterwards (content, or "<missing>").
struct RunCase {
    // Names the instantiated test through the name generator below and is what PrintTo shows.
    const char* label;
    // Each file holds its own name as content, so reading a path afterwards tells which original
    // file ended up there.
    std::vector<std::string> files;
    std::function<void(RuleSet&)> rules;
    std::vector<EntryState> states;
    // Pairs of path and expected content, checked after the run; "<missing>" means no file may be
    // there.
    std::vector<std::pair<std::string, std::string>> disk;
    // Runs after the files are in the list but before the rules are set, so the list still
    // describes files the disk no longer matches.
    std::function<void(const TempFolder&)> beforeRun = [](const TempFolder&) {};
};

// Lets gtest print a failing parameter as its label rather than as raw bytes.
void PrintTo(const RunCase& c, std::ostream* out) {
    *out << c.label;
}

// Captures both texts by value, so the returned setter stays usable after the arguments are gone.
auto replaceInName(std::wstring find, std::wstring replacement) {
    return [find, replacement](RuleSet& r) {
        r.operation = RenameOperation::ReplaceInName;
        r.topText = find;
        r.bottomText = replacement;
    };
}

// An empty text is used below to drop the extension entirely.
auto newExtension(std::wstring text) {
    return [text](RuleSet& r) {
        r.operation = RenameOperation::NewExtension;
        r.newExtText = text;
    };
}

class RenameCases : public test::RunFixture, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RenameCases, EndWithTheExpectedStatesAndFiles) {
    const RunCase& c = GetParam();
    m_list.setWorkerCount(1);  // one worker makes "first renamed, first served" deterministic
    addFiles(c.files);
    // Must come after addFiles, so the list keeps what it saw before the disk changed.
    c.beforeRun(m_temp);
    setRules(c.rules);
    runAndWait();
    // Stops here if the counts differ, so the loop below never indexes past states.
    ASSERT_EQ(m_list.count(), static_cast<int>(c.states.size()));
    for (int i = 0; i < m_list.count(); ++i)
        EXPECT_EQ(m_list.copyEntry(i).state, c.states[static_cast<size_t>(i)]) << i;
    for (const auto& [name, content] : c.disk)
        EXPECT_EQ(ReadContent(bytesAt(name)), content) << name;
}

const RunCase kRunCases[] = {
    {"slash_in_name",
     {"a.txt"},
     replaceInName(L"a", L"x/y"),
     {EntryState::IllegalName},
     {{"a.txt", "a.txt"}}},
    {"backslash_in_name",
     {"a.txt"},
     replaceInName(L"a", L"x\\y"),
     {EntryState::IllegalName},
     {{"a.txt", "a.txt"}}},
    {"slash_in_extension",
     {"a.txt"},
     [](RuleSet& r) {
         // A slash put into the extension part makes the whole name illegal, just as one in the
         // name does.
         r.operation = RenameOperation::ReplaceInExtension;
         r.topText = L".";
         r.bottomText = L"/";
     },
     {EntryState::IllegalName},
     {{"a.txt", "a.txt"}}},
    {"nul_in_name",
     {"a.txt"},
     replaceInName(L"a", std::wstring(L"x\0y", 3)),
     {EntryState::IllegalName},
     {{"a.txt", "a.txt"}}},
    {"empty_name_without_extension",
     {"a", "b"},
     replaceInName(L"a", L""),
     {EntryState::IllegalName, EntryState::Unchanged},
     {{"a", "a"}, {"b", "b"}}},
    {"dots_only_name_is_a_name_on_posix",
     {"c"},
     replaceInName(L"c", L"..."),
     {EntryState::Renamed},
     {{"...", "c"}, {"c", "<missing>"}}},
    {"dot_dot_is_no_name",
     {"c"},
     replaceInName(L"c", L".."),
     {EntryState::IllegalName},
     {{"c", "c"}}},
    {"component_of_256_bytes",
     {"a.txt"},
     replaceInName(L"a", std::wstring(252, L'n')),
     {EntryState::NameTooLong},
     {{"a.txt", "a.txt"}}},
    {"component_over_255_bytes_in_fewer_characters",  // 90 characters of 3 bytes each
     {"a.txt"},
     replaceInName(L"a", std::wstring(90, L'\u7167')),
     {EntryState::NameTooLong},
     {{"a.txt", "a.txt"}}},
    {"vanished_source",
     {"a.txt"},
     replaceInName(L"a", L"b"),
     {EntryState::Modified},
     {{"b.txt", "<missing>"}},
     [](const TempFolder& t) { ::unlink(t.at("a.txt").c_str()); }},
    {"existing_target",
     {"a.txt"},
     replaceInName(L"a", L"b"),
     {EntryState::Exists},
     {{"a.txt", "a.txt"}, {"b.txt", "other"}},
     [](const TempFolder& t) { t.file("b.txt", "other"); }},
    {"two_entries_with_one_target_both_stay",
     {"same.x", "same.y"},
     newExtension(L"z"),
     {EntryState::Exists, EntryState::Exists},
     {{"same.z", "<missing>"}, {"same.y", "same.y"}, {"same.x", "same.x"}}},
    {"a_folder_on_the_way_became_a_file",
     {"sub/a.txt"},
     replaceInName(L"a", L"b"),
     {EntryState::Failed},
     {{"moved/a.txt", "sub/a.txt"}},
     [](const TempFolder& t) {
         ::rename(t.at("sub").c_str(), t.at("moved").c_str());
         // The folder is moved away and a plain file takes its name, so the entry's path now runs
         // through a file; the original stays under moved/ with its content.
         t.file("sub", "blocker");
     }},
    {"unchanged_name_is_left_alone",
     {"a.txt"},
     replaceInName(L"", L""),
     {EntryState::Unchanged},
     {{"a.txt", "a.txt"}}},
    {"extension_dot_leaves_no_trailing_dot",
     {"photo.jpg"},
     newExtension(L""),
     {EntryState::Renamed},
     {{"photo", "photo.jpg"}, {"photo.jpg", "<missing>"}}},
    {"trailing_dots_and_spaces_are_kept_on_posix",
     {"a.txt"},
     newExtension(L". ."),
     {EntryState::Renamed},
     {{"a.. .", "a.txt"}}},
    {"chinese_name",
     {"\xE7\x85\xA7\xE7\x89\x87.JPG"},
     newExtension(L"jpg"),
     {EntryState::Renamed},
     {{"\xE7\x85\xA7\xE7\x89\x87.jpg", "\xE7\x85\xA7\xE7\x89\x87.JPG"}}},
    {"bytes_that_are_not_utf8_survive",
     {"a\xFF b\xC3.txt"},
     [](RuleSet& r) {
         // Upper case applies to the inserted text and the name, while the bytes that are not
         // UTF-8 must come out exactly as they went in; the extension keeps its case.
         r.operation = RenameOperation::InsertAtHead;
         r.topText = L"x";
         r.caseMode = CaseMode::AllUpper;
     },
     {EntryState::Renamed},
     {{"XA\xFF B\xC3.txt", "a\xFF b\xC3.txt"}, {"a\xFF b\xC3.txt", "<missing>"}}},
};

// Uses each case's label as the test name, so a failure names the case.
INSTANTIATE_TEST_SUITE_P(Cases, RenameCases, ::testing::ValuesIn(kRunCases),
                         [](const auto& info) { return std::string(info.param.label); });

class RenameRunEdges : public test::RunFixture {};

TEST_F(RenameRunEdges, AVanishedSourceIsModifiedWhateverThePathLength) {
    // Folder + name + extension of exactly 256 and 257 UTF-16 units (the folder ends with /):
    // a length rule of other systems, which means nothing here.
    const size_t base = m_temp.path().size() + 1;
    // Chosen so folder, slash and "abcd.txt" make exactly 256 units: with a temporary path of 20
    // characters, base is 21, sub is 226, and 20 + 1 + 226 + 1 + 8 = 256; "abcde.txt" then makes
    // 257.
    const std::string sub(256 - base - 1 - 8, 'd');  // leaves 8 units for "abcd.txt"
    addFiles({sub + "/abcd.txt", sub + "/abcde.txt"});
    ASSERT_EQ(m_list.textsOf(0).fullPath.size(), 256u);
    // Both files are removed, so both entries must end Modified whichever length their path has.
    for (const char* name : {"/abcd.txt", "/abcde.txt"})
        ::unlink(bytesAt(sub + name).c_str());
    setRules(replaceInName(L"abc", L"x"));
    runAndWait();
    EXPECT_EQ(m_list.copyEntry(0).state, EntryState::Modified);
    EXPECT_EQ(m_list.copyEntry(1).state, EntryState::Modified);
}

TEST_F(RenameRunEdges, APathNoFileNameCanHoldRenamesNothingInItsPlace) {
    // Handed over as text, "a" + U+D800 holds a character no name can: the file "a" that its
    // bytes would otherwise end at is left alone.
    m_temp.file("a", "a");
    // The path is handed over as text with a lone surrogate at its end.
    m_host.addFiles({FileNameToWide(bytesAt("a")) + L"\xD800"});
    ASSERT_EQ(m_list.count(), 1);
    setRules([](RuleSet& r) { r.prefix = L"x"; });
    runAndWait();
    EXPECT_EQ(m_list.copyEntry(0).state, EntryState::IllegalName);
    EXPECT_EQ(ReadContent(bytesAt("a")), "a");
    // No file named "x0" may appear either.
    EXPECT_EQ(ReadContent(bytesAt("x0")), "<missing>");
}

TEST_F(RenameRunEdges, ARenamedEntryDescribesTheFileUnderItsNewName) {
    addFiles({"photo.jpg"});
    setRules(newExtension(L""));
    runAndWait();
    // The entry is read again after the run, so it must describe the file under its new path.
    const EntryTexts entry = m_list.textsOf(0);
    EXPECT_EQ(entry.fullPath, FileNameToWide(bytesAt("photo")));
    EXPECT_EQ(entry.oldName, L"photo");
    // A file without an extension is described with "." as its extension.
    EXPECT_EQ(entry.oldExt, L".");
    EXPECT_EQ(entry.folder, FileNameToWide(m_temp.path() + "/"));
}

}  // namespace
}  // namespace qm
