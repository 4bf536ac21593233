/*
 * Tests three ways to rename without replacing an existing target: RenameNoReplace,
 * RenameWithoutNoReplaceFlag and FolderRenamer::rename, each returning 0 or an errno value. One
 * parameterised fixture runs every behaviour case through all three. They must agree on success,
 * on EEXIST for an existing target including a hard link to the source, and on the errors for
 * missing or overlong names. Separate tests cover the fallback's placeholder route when hard links
 * are refused, and how ClassifyRenameError groups errno values.
 */
#include "platform/rename_no_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "tests/platform/temp_folder.h"
#include "tests/platform/unprivileged.h"

namespace qm {
namespace {

using test::Exists;
using test::ReadContent;
using test::TempFolder;

// Selects which rename route the fixture's rename() calls.
enum class Method { Flag, Fallback, InFolder };

// Every case runs against the no-replace flag, against the fallback for file systems that lack
// it, and through a FolderRenamer (one per case, so that its open folder serves the case's
// later renames), which must all behave the same.
class RenameNoReplaceTest : public ::testing::TestWithParam<Method> {
protected:
    // Flag and Fallback return at once; InFolder breaks out of the switch, so its call goes to the
    // fixture's renamer.
    int rename(const std::string& from, const std::string& to) {
        switch (GetParam()) {
            case Method::Flag:
                return RenameNoReplace(from, to);
            case Method::Fallback:
                return RenameWithoutNoReplaceFlag(from, to);
            case Method::InFolder:
                break;
        }
        return m_renamer.rename(from, to);
    }
    TempFolder m_temp;
    // Its state carries from one rename to the next within a test, which
    // RenamesInTurnInSeveralFolders exercises across folders.
    FolderRenamer m_renamer;
};

TEST_P(RenameNoReplaceTest, RenamesAFile) {
    const std::string from = m_temp.file("a.txt", "content");
    const std::string to = m_temp.at("b.txt");
    EXPECT_EQ(rename(from, to), 0);
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(ReadContent(to), "content");
}

// EEXIST must leave both files with their original content.
TEST_P(RenameNoReplaceTest, NeverReplacesAnExistingFile) {
    const std::string from = m_temp.file("a.txt", "A");
    const std::string to = m_temp.file("b.txt", "B");
    EXPECT_EQ(rename(from, to), EEXIST);
    EXPECT_EQ(ReadContent(from), "A");
    EXPECT_EQ(ReadContent(to), "B");
}

// Here two is empty. A plain rename would replace an empty folder, so this EEXIST comes from the
// no-replace rule and not from a non-empty target.
TEST_P(RenameNoReplaceTest, NeverReplacesAnEmptyFolder) {
    const std::string from = m_temp.folder("one");
    m_temp.file("one/inside", "I");
    const std::string to = m_temp.folder("two");
    EXPECT_EQ(rename(from, to), EEXIST);
    EXPECT_EQ(ReadContent(from + "/inside"), "I");
    EXPECT_TRUE(Exists(to));
}

TEST_P(RenameNoReplaceTest, RenamesAFolder) {
    const std::string from = m_temp.folder("one");
    m_temp.file("one/inside", "I");
    EXPECT_EQ(rename(from, m_temp.at("two")), 0);
    EXPECT_EQ(ReadContent(m_temp.at("two/inside")), "I");
    EXPECT_FALSE(Exists(from));
}

// Renaming an entry onto itself is a success rather than EEXIST, even when the target spells its
// folder with "./".
TEST_P(RenameNoReplaceTest, TargetIsTheSourceItself) {
    const std::string from = m_temp.file("a.txt", "A");
    EXPECT_EQ(rename(from, from), 0);
    // The same entry through another spelling of its folder.
    EXPECT_EQ(rename(from, m_temp.path() + "/./a.txt"), 0);
    EXPECT_EQ(ReadContent(from), "A");
}

// A second hard link to the same file is still an existing name, so it gives EEXIST rather than
// the success of renaming onto itself.
TEST_P(RenameNoReplaceTest, AnotherHardLinkIsAnExistingName) {
    const std::string from = m_temp.file("a.txt", "A");
    const std::string to = m_temp.at("b.txt");
    ASSERT_EQ(link(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(rename(from, to), EEXIST);
    EXPECT_TRUE(Exists(from));
    EXPECT_TRUE(Exists(to));
}

// The link itself moves and stays a link, and the file it points to is untouched.
TEST_P(RenameNoReplaceTest, RenamesALinkNotWhatItPointsTo) {
    const std::string target = m_temp.file("target", "T");
    const std::string from = m_temp.at("link");
    ASSERT_EQ(symlink(target.c_str(), from.c_str()), 0);
    EXPECT_EQ(rename(from, m_temp.at("moved")), 0);
    EXPECT_EQ(ReadContent(target), "T");
    struct stat st {};
    ASSERT_EQ(lstat(m_temp.at("moved").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

// The result is the plain errno: ENOENT for a missing source, even when the target equals the
// source; ENAMETOOLONG for a 256-byte final name; ENOENT for a missing target folder. The source
// survives each failure.
TEST_P(RenameNoReplaceTest, ReportsTheReason) {
    const std::string from = m_temp.file("a.txt");
    EXPECT_EQ(rename(m_temp.at("gone"), m_temp.at("b")), ENOENT);
    EXPECT_EQ(rename(m_temp.at("gone"), m_temp.at("gone")), ENOENT);
    EXPECT_EQ(rename(from, m_temp.at(std::string(256, 'n'))), ENAMETOOLONG);
    EXPECT_EQ(rename(from, m_temp.at("missing/b")), ENOENT);
    EXPECT_TRUE(Exists(from));
}

// The moves switch between folders one, two and the temporary folder itself, ending with a move
// across folders. A renamer keeping state between calls must therefore cope when the next rename
// happens somewhere else.
TEST_P(RenameNoReplaceTest, RenamesInTurnInSeveralFolders) {
    m_temp.folder("one");
    m_temp.folder("two");
    for (const char* name : {"one/a", "two/a", "one/c", "a"})
        m_temp.file(name, name);
    // Back and forth between folders, then out of one into another.
    const char* moves[][2] = {
        {"one/a", "one/b"}, {"two/a", "two/b"}, {"one/c", "one/d"}, {"a", "b"}, {"one/d", "two/x"}};
    for (const auto& move : moves) {
        SCOPED_TRACE(move[0]);
        EXPECT_EQ(rename(m_temp.at(move[0]), m_temp.at(move[1])), 0);
    }
    // Each file holds its original relative path as content, so what is read at a new name proves
    // which file moved there.
    EXPECT_EQ(ReadContent(m_temp.at("one/b")), "one/a");
    EXPECT_EQ(ReadContent(m_temp.at("two/b")), "two/a");
    EXPECT_EQ(ReadContent(m_temp.at("b")), "a");
    EXPECT_EQ(ReadContent(m_temp.at("two/x")), "one/c");
    EXPECT_FALSE(Exists(m_temp.at("one/d")));
}

// Each instance gets a readable suffix; InFolder comes from after the switch, so every path
// returns a name.
INSTANTIATE_TEST_SUITE_P(Methods, RenameNoReplaceTest,
                         ::testing::Values(Method::Flag, Method::Fallback, Method::InFolder),
                         [](const auto& info) {
                             switch (info.param) {
                                 case Method::Flag:
                                     return std::string("Flag");
                                 case Method::Fallback:
                                     return std::string("Fallback");
                                 case Method::InFolder:
                                     break;
                             }
                             return std::string("InFolder");
                         });

// Where the file system offers no hard links (or policy refuses one), the fallback claims the
// target name with an exclusively created placeholder. An unprivileged user may not hard-link
// a file of root's that it cannot write, which takes this path on any file system.
TEST(RenameWithoutNoReplaceFlag, UsesAPlaceholderWhereNoHardLinkCanBeMade) {
    TempFolder temp;
    const std::string from = temp.file("a.txt", "A");
    const std::string other = temp.file("b.txt", "B");
    // The folder is opened to everyone so the unprivileged identity can create names in it.
    ASSERT_EQ(chmod(temp.path().c_str(), 0777), 0);
    int linkError = 0;
    int renamed = -1;
    int refused = -1;
    {
        test::UnprivilegedFileAccess unprivileged;
        const std::string probe = temp.at("probe");
        // A probe link decides whether this system refuses the unprivileged hard link. The two
        // renames run only on EPERM, and a probe that succeeded is removed again.
        linkError = link(from.c_str(), probe.c_str()) == 0 ? 0 : errno;
        if (linkError == EPERM) {
            renamed = RenameWithoutNoReplaceFlag(from, temp.at("c.txt"));
            // Renaming c.txt onto b.txt must fail with EEXIST on the placeholder route too,
            // leaving b.txt's content as it was.
            refused = RenameWithoutNoReplaceFlag(temp.at("c.txt"), other);
        } else if (linkError == 0) {
            unlink(probe.c_str());
        }
    }
    // The results are checked after the scope ends, once the file-system identity is restored.
    if (linkError != EPERM)
        GTEST_SKIP() << "hard links are not refused here";
    EXPECT_EQ(renamed, 0);
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(refused, EEXIST);
    EXPECT_EQ(ReadContent(temp.at("c.txt")), "A");
    EXPECT_EQ(ReadContent(other), "B");
}

// EEXIST and ENOTEMPTY both map to Exists, EINVAL and EILSEQ both map to Invalid, and EACCES,
// EROFS and ENOTDIR map to Other.
TEST(ClassifyRenameError, MapsErrnoOntoTheStatusClasses) {
    struct Case {
        int error;
        RenameErrorClass expected;
    };
    const Case cases[] = {
        {ENOENT, RenameErrorClass::Missing}, {ENAMETOOLONG, RenameErrorClass::TooLong},
        {EEXIST, RenameErrorClass::Exists},  {ENOTEMPTY, RenameErrorClass::Exists},
        {EINVAL, RenameErrorClass::Invalid}, {EILSEQ, RenameErrorClass::Invalid},
        {EACCES, RenameErrorClass::Other},   {EROFS, RenameErrorClass::Other},
        {ENOTDIR, RenameErrorClass::Other},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClassifyRenameError(c.error), c.expected) << c.error;
}

}  // namespace
}  // namespace qm
