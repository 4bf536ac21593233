/*
 * Checks ShowMessageThroughProgram: the caption goes to the program as an argument and the text on
 * standard input. The fake program is steered by environment variables, and its output file must
 * hold the caption, a newline and the UTF-8 text. A program that cannot start, or that exits with
 * a nonzero code, makes the call return false.
 */
#include "services/crash/message_program.h"

#include "platform/code_page.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

using test::ScopedEnv;

class MessageProgramTest : public test::TempFolderTest {
protected:
    std::string fake() const { return test::BinaryFolder() + "fake_message_program"; }
    std::string output() const { return temp() + "/shown.txt"; }
};

TEST_F(MessageProgramTest, CaptionByArgumentTextByStandardInput) {
    ScopedEnv out("FAKE_MESSAGE_OUT", output());
    // Longer than any pipe buffer, with quotes and a shell's special characters kept as text.
    std::wstring text = L"已收到 \"$(rm -rf x)\" & <b>not markup</b>\n";
    // 300000 copies of a three-byte UTF-8 character come to about 900 KB, so the text has to be
    // written while the program reads it.
    text += std::wstring(300000, L'字');
    EXPECT_TRUE(ShowMessageThroughProgram(fake(), L"提示", text));
    EXPECT_EQ(test::ReadFile(output()), "提示\n" + EncodeUtf8(text));
}

TEST_F(MessageProgramTest, FailuresAreReported) {
    EXPECT_FALSE(ShowMessageThroughProgram(temp() + "/absent-program", L"提示", L"x"));
    ScopedEnv exitCode("FAKE_MESSAGE_EXIT", "3");
    EXPECT_FALSE(ShowMessageThroughProgram(fake(), L"提示", L"x"));
}

}  // namespace
}  // namespace qm
