// Names on real exFAT and NTFS-3G file systems, mounted through FUSE from image files made in
// the test: a case-only rename succeeds, a refused name is a conflict before the run and
// "文件名非法" after it. Skipped, with the reason, where the machine cannot mount them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/file_system_kind.h"
#include "platform/folder_listing.h"
#include "tests/engine/run_fixture.h"

namespace qm {
namespace {

using test::ReadContent;

bool Run(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// An image file formatted and mounted on a loop device for the test's life.
class FuseMount {
public:
    // kind: "exfat" or "ntfs". On failure, reason() says what was missing.
    FuseMount(const test::TempFolder& temp, const std::string& kind) {
        const std::string image = temp.at(kind + ".img");
        m_point = temp.folder(kind);
        if (!Run("truncate -s 16M '" + image + "'")) {
            m_reason = "cannot create an image file";
            return;
        }
        const std::string format =
            kind == "exfat" ? "mkfs.exfat '" + image + "'" : "mkntfs -F -Q '" + image + "'";
        if (!Run(format)) {
            m_reason = "cannot format " + kind + " (exfatprogs / ntfs-3g missing?)";
            return;
        }
        FILE* pipe = popen(("losetup -f --show '" + image + "' 2>/dev/null").c_str(), "r");
        char device[128] = {};
        if (pipe == nullptr || fgets(device, sizeof device, pipe) == nullptr) {
            if (pipe != nullptr)
                pclose(pipe);
            m_reason = "no loop device (needs root and /dev/loop-control)";
            return;
        }
        pclose(pipe);
        m_device = device;
        while (!m_device.empty() && m_device.back() == '\n')
            m_device.pop_back();
        const std::string mount = kind == "exfat" ? "mount.exfat-fuse" : "ntfs-3g";
        if (!Run(mount + " '" + m_device + "' '" + m_point + "'")) {
            m_reason = "cannot mount through FUSE (" + mount + " missing or /dev/fuse unusable)";
            return;
        }
        m_mounted = true;
    }
    ~FuseMount() {
        if (m_mounted)
            Run("umount '" + m_point + "'");
        if (!m_device.empty())
            Run("losetup -d '" + m_device + "'");
    }
    bool mounted() const { return m_mounted; }
    const std::string& reason() const { return m_reason; }
    const std::string& point() const { return m_point; }

private:
    std::string m_point;
    std::string m_device;
    std::string m_reason;
    bool m_mounted = false;
};

std::vector<std::string> NamesIn(const std::string& folder) {
    FolderListing listing;
    listing.read(folder);
    std::vector<std::string> names;
    for (int i = 0; i < listing.size(); ++i)
        names.emplace_back(listing.name(i));
    std::sort(names.begin(), names.end());
    return names;
}

class FuseNames : public test::RunFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(FuseNames, CaseOnlyRenamesSucceedAndRefusedNamesStay) {
    FuseMount mount(m_temp, GetParam());
    if (!mount.mounted())
        GTEST_SKIP() << GetParam() << " not tested: " << mount.reason();
    EXPECT_TRUE(FileSystemKindOf(mount.point()).windowsNames);
    const std::string dir = std::string(GetParam()) + "/";
    addFiles({dir + "a.txt", dir + "b.txt"});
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
    EXPECT_EQ(m_list.copyEntry(1).state, EntryState::IllegalName);
    EXPECT_EQ(NamesIn(mount.point()), (std::vector<std::string>{"A.txt", "b.txt"}));
    EXPECT_EQ(ReadContent(mount.point() + "/A.txt"), dir + "a.txt");
}

TEST_P(FuseNames, ASwapGoesThroughATemporaryNameThatDoesNotStay) {
    FuseMount mount(m_temp, GetParam());
    if (!mount.mounted())
        GTEST_SKIP() << GetParam() << " not tested: " << mount.reason();
    const std::string dir = std::string(GetParam()) + "/";
    addFiles({dir + "p1.dat", dir + "p0.dat"});
    setRules([](RuleSet& r) { r.prefix = L"p"; });
    runAndWait();
    EXPECT_EQ(NamesIn(mount.point()), (std::vector<std::string>{"p0.dat", "p1.dat"}));
    EXPECT_EQ(ReadContent(mount.point() + "/p0.dat"), dir + "p1.dat");
}

INSTANTIATE_TEST_SUITE_P(Mounts, FuseNames, ::testing::Values("exfat", "ntfs"));

TEST(FileSystemKind, MountTypesOfTheWindowsFamily) {
    for (const char* type : {"vfat", "msdos", "exfat", "ntfs", "ntfs3", "cifs", "smb3", "fuseblk",
                             "fuse.exfat", "fuseblk.ntfs"})
        EXPECT_TRUE(IsWindowsFamilyMountType(type)) << type;
    for (const char* type : {"ext4", "btrfs", "xfs", "tmpfs", "fuse", "fuse.sshfs", "nfs4"})
        EXPECT_FALSE(IsWindowsFamilyMountType(type)) << type;
}

}  // namespace
}  // namespace qm
