// Names on real exFAT and NTFS-3G file systems, mounted through FUSE from image files made in
// the test: a case-only rename succeeds, a refused name is a conflict before the run and
// "文件名非法" after it. Skipped, with the reason, where the machine cannot mount them.
#include <gtest/gtest.h>

#include <string>

#include "platform/file_system_kind.h"
#include "platform/folder_listing.h"
#include "tests/engine/mounted_image.h"
#include "tests/engine/run_fixture.h"

namespace qm {
namespace {

using test::NamesIn;
using test::ReadContent;

// Any name other than "exfat" maps to NTFS, which covers both parameter values.
test::MountedImage::Kind KindOf(const std::string& name) {
    return name == "exfat" ? test::MountedImage::Kind::ExFat : test::MountedImage::Kind::Ntfs;
}

// The test parameter picks the file system, and the fixture supplies m_temp, m_list, addFiles,
// setRules and runAndWait.
class FuseNames : public test::RunFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(FuseNames, CaseOnlyRenamesSucceedAndRefusedNamesStay) {
    // The image is mounted under the fixture's temp folder; if the mount fails, the test is
    // skipped with the reason mount.why() gives.
    test::MountedImage mount(KindOf(GetParam()), m_temp.path());
    if (!mount.mounted())
        GTEST_SKIP() << GetParam() << " not tested: " << mount.why();
    // The mount must be classed as using Windows naming rules, so the states checked below follow
    // those rules.
    EXPECT_TRUE(FileSystemKindOf(mount.path()).windowsNames);
    const std::string dir = std::string(GetParam()) + "/";
    // Paths are relative to the temp folder, inside the mount named by the parameter.
    addFiles({dir + "a.txt", dir + "b.txt"});
    // "a.txt" holds no "b", so upper case alone gives "A.txt", a case-only rename that stays
    // Pending. "b.txt" gains a colon, which Windows names refuse, so it is a conflict before the
    // run.
    setRules([](RuleSet& r) {
        r.operation = RenameOperation::ReplaceInName;
        r.topText = L"b";
        r.bottomText = L"b:c";
        r.caseMode = CaseMode::AllUpper;
    });
    EXPECT_EQ(m_list.copyEntry(0).state, EntryState::Pending);
    EXPECT_EQ(m_list.copyEntry(1).state, EntryState::ConflictIllegalName);
    runAndWait();
    EXPECT_EQ(m_list.copyEntry(0).state, EntryState::Renamed);
    // The refused entry ends as IllegalName after the run, and its file keeps its old name.
    EXPECT_EQ(m_list.copyEntry(1).state, EntryState::IllegalName);
    EXPECT_EQ(NamesIn(mount.path()), (std::vector<std::string>{"A.txt", "b.txt"}));
    // Each file holds the path it was added under, so this content shows that A.txt is the former
    // a.txt.
    EXPECT_EQ(ReadContent(mount.path() + "/A.txt"), dir + "a.txt");
}

TEST_P(FuseNames, ASwapGoesThroughATemporaryNameThatDoesNotStay) {
    test::MountedImage mount(KindOf(GetParam()), m_temp.path());
    if (!mount.mounted())
        GTEST_SKIP() << GetParam() << " not tested: " << mount.why();
    const std::string dir = std::string(GetParam()) + "/";
    // The rule makes the two files trade names, so each target is held by the other until the run
    // moves one aside.
    addFiles({dir + "p1.dat", dir + "p0.dat"});
    setRules([](RuleSet& r) { r.prefix = L"p"; });
    runAndWait();
    // Only the two final names remain, so no temporary name is left behind.
    EXPECT_EQ(NamesIn(mount.path()), (std::vector<std::string>{"p0.dat", "p1.dat"}));
    EXPECT_EQ(ReadContent(mount.path() + "/p0.dat"), dir + "p1.dat");
}

// Each test above runs once on exFAT and once on NTFS.
INSTANTIATE_TEST_SUITE_P(Mounts, FuseNames, ::testing::Values("exfat", "ntfs"));

// FUSE subtypes such as fuse.exfat and fuseblk.ntfs count as Windows family, while plain "fuse"
// and fuse.sshfs do not.
TEST(FileSystemKind, MountTypesOfTheWindowsFamily) {
    for (const char* type : {"vfat", "msdos", "exfat", "ntfs", "ntfs3", "cifs", "smb3", "fuseblk",
                             "fuse.exfat", "fuseblk.ntfs"})
        EXPECT_TRUE(IsWindowsFamilyMountType(type)) << type;
    for (const char* type : {"ext4", "btrfs", "xfs", "tmpfs", "fuse", "fuse.sshfs", "nfs4"})
        EXPECT_FALSE(IsWindowsFamilyMountType(type)) << type;
}

}  // namespace
}  // namespace qm
