/*
 * Tests WriteFileDurably, which puts content at a final name in an open folder by way of a
 * temporary name, and WriteAll, which writes a whole string to a descriptor. A table checks what
 * is left at both names for each combination of the replace flag and existing files. A second test
 * checks that a symbolic link at the temporary name is not written through, and that the
 * descriptor handed back holds a lock on the file under its final name.
 */
#include "platform/file_write.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "tests/platform/temp_folder.h"

namespace qm {
namespace {

using test::Exists;
using test::ReadContent;
using test::TempFolder;

// An open folder that closes itself.
struct OpenFolder {
    // O_DIRECTORY makes the open fail, leaving fd negative, when the path is no folder; callers
    // assert fd >= 0 before using it.
    explicit OpenFolder(const std::string& path)
        : fd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~OpenFolder() {
        if (fd >= 0)
            close(fd);
    }
    int fd;
};

// replace and the two ...There flags set up the folder; result and nameAfter are what the call
// must return and leave at run.qmj.
struct DurableCase {
    const char* label;
    bool replace;
    bool nameThere;
    bool temporaryThere;
    DurableWrite result;
    const char* nameAfter;
};

class DurableWriteCases : public ::testing::TestWithParam<DurableCase> {};

// What is at the name and at the temporary name afterwards: the new bytes only when the write
// was done, and never a temporary file left behind that the call made.
TEST_P(DurableWriteCases, LeavesTheNameWholeAndNoTemporaryOfItsOwn) {
    const DurableCase& c = GetParam();
    TempFolder temp;
    if (c.nameThere)
        temp.file("run.qmj", "old");
    // A temporary file that already exists belongs to someone else, and the call must leave it
    // exactly as it was found.
    if (c.temporaryThere)
        temp.file("run.qmj.part", "someone else's");
    OpenFolder folder(temp.path());
    ASSERT_GE(folder.fd, 0);
    DurableWriteOptions options;
    options.replace = c.replace;
    EXPECT_EQ(WriteFileDurably(folder.fd, "run.qmj.part", "run.qmj", "new", options), c.result);
    EXPECT_EQ(ReadContent(temp.at("run.qmj")), c.nameAfter);
    EXPECT_EQ(ReadContent(temp.at("run.qmj.part")),
              c.temporaryThere ? "someone else's" : "<missing>");
}

// temporary_taken shows that an existing temporary name stops the write even with replace set, and
// the old content stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, DurableWriteCases,
    ::testing::Values(
        DurableCase{"new_name", false, false, false, DurableWrite::Done, "new"},
        DurableCase{"replaces", true, true, false, DurableWrite::Done, "new"},
        DurableCase{"never_replaces", false, true, false, DurableWrite::NameTaken, "old"},
        DurableCase{"temporary_taken", true, true, true, DurableWrite::TemporaryExists, "old"}),
    [](const auto& info) { return std::string(info.param.label); });

// A link named journal.part pointing at victim must make the call fail with TemporaryExists
// instead of following it, and held stays -1 when nothing was written.
TEST(DurableWrite, AHeldFileIsLockedUnderItsNameAndNoLinkIsWrittenThrough) {
    TempFolder temp;
    const std::string victim = temp.file("victim", "mine");
    ASSERT_EQ(symlink(victim.c_str(), temp.at("journal.part").c_str()), 0);
    OpenFolder folder(temp.path());
    int held = -1;
    EXPECT_EQ(WriteFileDurably(folder.fd, "journal.part", "journal", "run", {}, &held),
              DurableWrite::TemporaryExists);
    EXPECT_EQ(held, -1);
    EXPECT_EQ(ReadContent(victim), "mine");

    // Once the link is gone the write succeeds and held receives an open descriptor. A shared
    // non-blocking flock through another open of journal then fails with EWOULDBLOCK, so held
    // carries an exclusive lock, and that lock ends when held is closed.
    ASSERT_EQ(unlink(temp.at("journal.part").c_str()), 0);
    ASSERT_EQ(WriteFileDurably(folder.fd, "journal.part", "journal", "run", {}, &held),
              DurableWrite::Done);
    ASSERT_GE(held, 0);
    EXPECT_FALSE(Exists(temp.at("journal.part")));
    const int other = open(temp.at("journal").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(other, 0);
    EXPECT_NE(flock(other, LOCK_SH | LOCK_NB), 0);
    EXPECT_EQ(errno, EWOULDBLOCK);
    close(held);
    EXPECT_EQ(flock(other, LOCK_SH | LOCK_NB), 0);
    close(other);
}

TEST(WriteAll, WritesEverythingAndFailsOnAClosedPipe) {
    int pipeFds[2];
    ASSERT_EQ(pipe2(pipeFds, O_CLOEXEC), 0);
    EXPECT_TRUE(WriteAll(pipeFds[1], "abc"));
    char got[4] = {};
    EXPECT_EQ(read(pipeFds[0], got, 3), 3);
    EXPECT_STREQ(got, "abc");
    close(pipeFds[0]);
    // With SIGPIPE ignored, a write to a pipe whose read end is closed fails with EPIPE instead of
    // ending the process, so WriteAll can return false.
    signal(SIGPIPE, SIG_IGN);
    EXPECT_FALSE(WriteAll(pipeFds[1], "lost"));
    close(pipeFds[1]);
}

}  // namespace
}  // namespace qm
