// Name lengths and letter case on real Windows-family file systems, mounted through FUSE from
// image files made in the test: exFAT and NTFS-3G count a name in UTF-16 units, so a long
// Chinese name that takes more than 255 bytes is still a name there; and a case-insensitive
// NTFS-3G mount (lowntfs-3g ignore_case), which refuses the no-replace flag, still takes a
// case-only rename. Skipped, with the reason, where the machine cannot mount them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file_name_text.h"
#include "platform/file_system_kind.h"
#include "platform/folder_listing.h"
#include "platform/rename_no_replace.h"
#include "tests/engine/mounted_image.h"
#include "tests/engine/run_fixture.h"

namespace qm {
namespace {

using test::NamesIn;
using test::ReadContent;

test::MountedImage::Kind KindOf(const std::string& name) {
    return name == "exfat" ? test::MountedImage::Kind::ExFat : test::MountedImage::Kind::Ntfs;
}

std::string Bytes(const std::wstring& text) {
    std::string bytes;
    EXPECT_TRUE(WideToFileName(text, bytes));
    return bytes;
}

struct LengthCase {
    const char* label;
    std::wstring name;  // the new name, without the kept ".t" extension
    bool fits;
};

const std::wstring kCjk = L"\u6587";         // 文: one unit, three bytes
const std::wstring kAstral = L"\U0001F600";  // two units, four bytes

std::wstring Repeat(const std::wstring& piece, int times) {
    std::wstring text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Each name with its ".t" extension: 200 characters (602 bytes), exactly 255 units, and one
// unit past it, once through a character beyond the basic plane.
const LengthCase kLengthCases[] = {
    {"200_chinese_characters", Repeat(kCjk, 198), true},
    {"255_units", Repeat(kCjk, 253), true},
    {"256_units", Repeat(kCjk, 254), false},
    {"256_units_ending_in_a_pair", Repeat(kCjk, 252) + kAstral, false},
};

class WindowsFamilyLengths
    : public test::RunFixture,
      public ::testing::WithParamInterface<std::tuple<const char*, LengthCase>> {};

TEST_P(WindowsFamilyLengths, CountUtf16UnitsBeforeAndDuringTheRun) {
    const auto& [kind, c] = GetParam();
    test::MountedImage mount(KindOf(kind), m_temp.path());
    if (!mount.mounted())
        GTEST_SKIP() << kind << " not tested: " << mount.why();
    ASSERT_TRUE(FileSystemKindOf(mount.path()).windowsNames);
    const std::string dir = std::string(kind) + "/";
    addFiles({dir + "a.t"});
    setRules([&](RuleSet& r) {
        r.operation = RenameOperation::ReplaceInName;
        r.topText = L"a";
        r.bottomText = c.name;
    });
    EXPECT_EQ(m_list.copyEntry(0).state,
              c.fits ? EntryState::Pending : EntryState::ConflictNameTooLong);
    runAndWait();
    const std::string target = Bytes(c.name) + ".t";
    if (c.fits) {
        EXPECT_EQ(m_list.copyEntry(0).state, EntryState::Renamed);
        EXPECT_EQ(NamesIn(mount.path()), std::vector<std::string>{target});
        EXPECT_EQ(ReadContent(mount.path() + "/" + target), dir + "a.t");
    } else {
        EXPECT_EQ(m_list.copyEntry(0).state, EntryState::NameTooLong);
        EXPECT_EQ(NamesIn(mount.path()), std::vector<std::string>{"a.t"});
    }
}

INSTANTIATE_TEST_SUITE_P(Mounts, WindowsFamilyLengths,
                         ::testing::Combine(::testing::Values("exfat", "ntfs"),
                                            ::testing::ValuesIn(kLengthCases)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::get<1>(info.param).label;
                         });

class CaseInsensitiveNtfs : public test::RunFixture {
protected:
    void SetUp() override {
        if (!m_mount.mounted())
            GTEST_SKIP() << "lowntfs-3g ignore_case not tested: " << m_mount.why();
    }
    test::MountedImage m_mount{test::MountedImage::Kind::NtfsIgnoreCase, m_temp.path()};
};

TEST_F(CaseInsensitiveNtfs, ACaseOnlyRenameSucceedsAndKeepsTheContent) {
    addFiles({"ntfs-ignore-case/a.txt", "ntfs-ignore-case/b.txt"});
    setRules([](RuleSet& r) {
        r.operation = RenameOperation::ReplaceInName;
        r.topText = L"a";
        r.bottomText = L"a";
        r.caseMode = CaseMode::AllUpper;
    });
    runAndWait();
    EXPECT_EQ(m_list.copyEntry(0).state, EntryState::Renamed);
    EXPECT_EQ(m_list.copyEntry(1).state, EntryState::Renamed);
    ASSERT_TRUE(m_mount.remountAsStored());
    EXPECT_EQ(NamesIn(m_mount.path()), (std::vector<std::string>{"A.txt", "B.txt"}));
    EXPECT_EQ(ReadContent(m_mount.path() + "/A.txt"), "ntfs-ignore-case/a.txt");
    EXPECT_EQ(ReadContent(m_mount.path() + "/B.txt"), "ntfs-ignore-case/b.txt");
}

TEST_F(CaseInsensitiveNtfs, NothingIsReplaced) {
    const std::string a = m_temp.file("ntfs-ignore-case/a.txt", "a");
    m_temp.file("ntfs-ignore-case/b.txt", "b");
    const std::string folder = m_mount.path() + "/";
    for (const char* target : {"b.txt", "B.txt"}) {
        EXPECT_EQ(RenameNoReplace(a, folder + target), EEXIST) << target;
        EXPECT_EQ(RenameWithoutNoReplaceFlag(a, folder + target), EEXIST) << target;
    }
    EXPECT_EQ(RenameNoReplace(a, folder + "A.txt"), 0);
    ASSERT_TRUE(m_mount.remountAsStored());
    EXPECT_EQ(NamesIn(m_mount.path()), (std::vector<std::string>{"A.txt", "b.txt"}));
    EXPECT_EQ(ReadContent(folder + "A.txt"), "a");
    EXPECT_EQ(ReadContent(folder + "b.txt"), "b");
}

}  // namespace
}  // namespace qm
