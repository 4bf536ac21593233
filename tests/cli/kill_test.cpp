// quillmark-cli -x killed with SIGKILL in the middle of its renames, then --undo: whatever the
// moment, every file's content is back under its old name, once, and no temporary name or
// placeholder is left. On the test's own temporary folder and, where FUSE can mount them, on
// exFAT and NTFS-3G images, remounted between the kill and the undo (exfat-fuse numbers inodes
// afresh at each mount, as after a crash of a USB stick). The moment is the N-th rename, where the
// child waits at a FIFO gate (QM_RUN_GATE_AFTER) until the test kills it; every N is tried.
// Where the file system ignores letter case, a case-only run ended by Ctrl+C as well.
#include <gtest/gtest.h>
#include <signal.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/cli/cli_runner.h"
#include "tests/engine/mounted_image.h"
#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

// 1.txt … 41.txt given as 1 … 20, then 41 down to 21, numbered from 0: 41 → 20 → 19 → … → 0
// is one chain, and 40 ↔ 21, 39 ↔ 22, … 31 ↔ 30 are ten swaps through temporary names: 51
// renames in all, in one folder (one worker).
constexpr int kFiles = 41;
constexpr int kRenames = 51;

std::vector<std::string> RunArguments() {
    std::vector<std::string> args{"-x", "-d", "1", "--sort", "none"};
    for (int i = 1; i <= 20; ++i)
        args.push_back(std::to_string(i) + ".txt");
    for (int i = 41; i >= 21; --i)
        args.push_back(std::to_string(i) + ".txt");
    return args;
}

std::map<std::string, std::string> Contents(const std::string& folder) {
    std::map<std::string, std::string> out;
    for (const auto& item : std::filesystem::directory_iterator(folder))
        out[item.path().filename().string()] = test::ReadContent(item.path().string());
    return out;
}

// Kills a run in files (a folder that exists) after each of its renames in turn, each kill
// followed by remount (may be empty) and --undo: every moment, not a sample, so that a moment
// that breaks the repair fails every time.
void KillAndUndo(const std::string& files, const std::function<bool()>& remount) {
    for (int after = 1; after <= kRenames; ++after) {
        SCOPED_TRACE("killed after rename " + std::to_string(after));
        std::filesystem::remove_all(files);
        std::filesystem::create_directory(files);
        test::TempFolder state;
        std::map<std::string, std::string> before;
        for (int i = 1; i <= kFiles; ++i) {
            // Each file a size of its own: after a remount that renumbers inodes, size and time
            // are all that tell the files apart, and a swap of two files alike in both is
            // indistinguishable from no swap at all.
            const std::string name = std::to_string(i) + ".txt";
            const std::string content = "content of " + name + std::string(i, '.');
            std::ofstream(files + "/" + name) << content;
            before[name] = content;
        }
        test::RunGate gate(state.at("gate"));
        test::CliChild run;
        ASSERT_TRUE(run.start(RunArguments(), files, state.path(),
                              {gate.env(), "QM_RUN_GATE_AFTER=" + std::to_string(after)}));
        ASSERT_TRUE(gate.reached());
        run.signal(SIGKILL);
        EXPECT_EQ(run.wait().status, -1);
        EXPECT_NE(Contents(files), before);
        if (remount) {
            ASSERT_TRUE(remount());
        }

        const test::CliResult undo = test::RunCli({"--undo"}, files, {}, state.path());
        EXPECT_EQ(undo.status, 0) << undo.err << undo.out;
        EXPECT_EQ(Contents(files), before);
        std::filesystem::remove(state.at("gate"));
    }
}

TEST(CliKill, AKilledRunIsUndoneWholeWhateverTheRenameItWasKilledAt) {
    test::TempFolder folder;
    KillAndUndo(folder.at("files"), {});
}

TEST(CliKill, AKilledRunOnAFuseImageIsUndoneAfterARemount) {
    const std::pair<test::MountedImage::Kind, const char*> kinds[] = {
        {test::MountedImage::Kind::ExFat, "exFAT"}, {test::MountedImage::Kind::Ntfs, "NTFS-3G"}};
    for (const auto& [kind, name] : kinds) {
        SCOPED_TRACE(name);
        test::TempFolder folder;
        test::MountedImage image(kind, folder.path());
        if (!image.mounted()) {
            std::printf("%s skipped: %s\n", name, image.why().c_str());
            continue;
        }
        KillAndUndo(image.path() + "/files", [&image] { return image.remount(); });
    }
}

// Every name's case changed on NTFS that ignores case (lowntfs-3g), the run ended after each of
// its renames by Ctrl+C or by a kill, then --undo. a.txt and A.txt are one entry there: a repair
// that took one for a second link of the other unlinked the file itself.
TEST(CliKill, ACaseOnlyRunEndedWhereCaseIsIgnoredIsUndoneWhole) {
    test::TempFolder folder;
    test::MountedImage image(test::MountedImage::Kind::NtfsIgnoreCase, folder.path());
    if (!image.mounted())
        GTEST_SKIP() << "case-insensitive NTFS not tested: " << image.why();
    const std::vector<std::string> names{"a.txt", "b.txt", "c.txt"};
    for (const int number : {SIGINT, SIGKILL}) {
        for (size_t after = 1; after <= names.size(); ++after) {
            SCOPED_TRACE("signal " + std::to_string(number) + " after rename " +
                         std::to_string(after));
            ASSERT_TRUE(image.remount());
            const std::string files = image.path() + "/files";
            std::filesystem::remove_all(files);
            std::filesystem::create_directory(files);
            std::map<std::string, std::string> before;
            std::vector<std::string> args{"-x", "-c", "upper", "--sort", "none"};
            for (const std::string& name : names) {
                before[name] = "content of " + name;
                std::ofstream(files + "/" + name) << before[name];
                args.push_back(name);
            }
            test::TempFolder state;
            test::RunGate gate(state.at("gate"));
            test::CliChild run;
            ASSERT_TRUE(run.start(args, files, state.path(),
                                  {gate.env(), "QM_RUN_GATE_AFTER=" + std::to_string(after)}));
            ASSERT_TRUE(gate.reached());
            run.signal(number);
            if (number == SIGINT) {
                ASSERT_TRUE(run.waitForError("收到中断信号"));
                gate.open();
            }
            run.wait();

            const test::CliResult undo = test::RunCli({"--undo"}, files, {}, state.path());
            EXPECT_EQ(undo.status, 0) << undo.err << undo.out;
            // lowntfs-3g ignore_case lists every name in lower case, so neither the undo nor
            // this test can tell a renamed spelling from an old one there: what must hold is
            // that every content stays, once, under its name, with nothing left aside. Read the
            // names as stored.
            ASSERT_TRUE(image.remountAsStored());
            std::map<std::string, std::string> after;
            for (const auto& [name, content] : Contents(files)) {
                std::string lower = name;
                for (char& c : lower)
                    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                after[lower] = content;
            }
            EXPECT_EQ(after, before) << undo.out;
        }
    }
}

}  // namespace
}  // namespace qm
