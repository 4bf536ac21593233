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

enum class Method { Flag, Fallback };

// Every case runs against the no-replace flag and against the fallback for file systems that
// lack it, which must behave the same.
class RenameNoReplaceTest : public ::testing::TestWithParam<Method> {
protected:
    int rename(const std::string& from, const std::string& to) {
        return GetParam() == Method::Flag ? RenameNoReplace(from, to)
                                          : RenameWithoutNoReplaceFlag(from, to);
    }
    TempFolder m_temp;
};

TEST_P(RenameNoReplaceTest, RenamesAFile) {
    const std::string from = m_temp.file("a.txt", "content");
    const std::string to = m_temp.at("b.txt");
    EXPECT_EQ(rename(from, to), 0);
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(ReadContent(to), "content");
}

TEST_P(RenameNoReplaceTest, NeverReplacesAnExistingFile) {
    const std::string from = m_temp.file("a.txt", "A");
    const std::string to = m_temp.file("b.txt", "B");
    EXPECT_EQ(rename(from, to), EEXIST);
    EXPECT_EQ(ReadContent(from), "A");
    EXPECT_EQ(ReadContent(to), "B");
}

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

TEST_P(RenameNoReplaceTest, TargetIsTheSourceItself) {
    const std::string from = m_temp.file("a.txt", "A");
    EXPECT_EQ(rename(from, from), 0);
    // The same entry through another spelling of its folder.
    EXPECT_EQ(rename(from, m_temp.path() + "/./a.txt"), 0);
    EXPECT_EQ(ReadContent(from), "A");
}

TEST_P(RenameNoReplaceTest, AnotherHardLinkIsAnExistingName) {
    const std::string from = m_temp.file("a.txt", "A");
    const std::string to = m_temp.at("b.txt");
    ASSERT_EQ(link(from.c_str(), to.c_str()), 0);
    EXPECT_EQ(rename(from, to), EEXIST);
    EXPECT_TRUE(Exists(from));
    EXPECT_TRUE(Exists(to));
}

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

TEST_P(RenameNoReplaceTest, ReportsTheReason) {
    const std::string from = m_temp.file("a.txt");
    EXPECT_EQ(rename(m_temp.at("gone"), m_temp.at("b")), ENOENT);
    EXPECT_EQ(rename(m_temp.at("gone"), m_temp.at("gone")), ENOENT);
    EXPECT_EQ(rename(from, m_temp.at(std::string(256, 'n'))), ENAMETOOLONG);
    EXPECT_EQ(rename(from, m_temp.at("missing/b")), ENOENT);
    EXPECT_TRUE(Exists(from));
}

INSTANTIATE_TEST_SUITE_P(Methods, RenameNoReplaceTest,
                         ::testing::Values(Method::Flag, Method::Fallback), [](const auto& info) {
                             return std::string(info.param == Method::Flag ? "Flag" : "Fallback");
                         });

// Where the file system offers no hard links (or policy refuses one), the fallback claims the
// target name with an exclusively created placeholder. An unprivileged user may not hard-link
// a file of root's that it cannot write, which takes this path on any file system.
TEST(RenameWithoutNoReplaceFlag, UsesAPlaceholderWhereNoHardLinkCanBeMade) {
    TempFolder temp;
    const std::string from = temp.file("a.txt", "A");
    const std::string other = temp.file("b.txt", "B");
    ASSERT_EQ(chmod(temp.path().c_str(), 0777), 0);
    int linkError = 0;
    int renamed = -1;
    int refused = -1;
    {
        test::UnprivilegedFileAccess unprivileged;
        const std::string probe = temp.at("probe");
        linkError = link(from.c_str(), probe.c_str()) == 0 ? 0 : errno;
        if (linkError == EPERM) {
            renamed = RenameWithoutNoReplaceFlag(from, temp.at("c.txt"));
            refused = RenameWithoutNoReplaceFlag(temp.at("c.txt"), other);
        } else if (linkError == 0) {
            unlink(probe.c_str());
        }
    }
    if (linkError != EPERM)
        GTEST_SKIP() << "hard links are not refused here";
    EXPECT_EQ(renamed, 0);
    EXPECT_FALSE(Exists(from));
    EXPECT_EQ(refused, EEXIST);
    EXPECT_EQ(ReadContent(temp.at("c.txt")), "A");
    EXPECT_EQ(ReadContent(other), "B");
}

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
