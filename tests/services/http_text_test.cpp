/*
 * Unit tests for the text helpers used by the HTTP code: form building in byte-wise key order with
 * optional URL encoding, byte-wise URL encoding, character-set conversions that stop at the first
 * NUL, exception messages as wide text, and the formatted buffers of CUniteBase and
 * CBufferDynamic. The buffer tests check how capacity grows when formatted text does not fit, and
 * the fixed "Err:_vsctprintf" texts that are left when a format cannot be measured.
 */
#include <stdexcept>

#include "services/http/form_fields.h"
#include "services/http/text_convert.h"
#include "services/http/unite_base.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

TEST(FormTest, BuildsPairsInKeyOrder) {
    FormFields fields;
    fields["vform"] = "130443001";
    fields["exception"] = "a=b&c";
    fields["uid"] = "";
    fields["mcode"] = "";
    // Without encoding, values are joined as they are; with encoding only the value "a=b&c"
    // changes, to "a%3Db%26c". An empty map gives an empty string.
    EXPECT_EQ(buildForm(fields, false), "exception=a=b&c&mcode=&uid=&vform=130443001");
    EXPECT_EQ(buildForm(fields, true), "exception=a%3Db%26c&mcode=&uid=&vform=130443001");
    EXPECT_EQ(buildForm(FormFields{}, false), "");
    // Byte-wise order: upper case before lower case.
    EXPECT_EQ(buildForm(FormFields{{"b", "1"}, {"B", "2"}, {"a", "3"}}, false), "B=2&a=3&b=1");
}

TEST(FormTest, UrlEncodeWorksByteByByte) {
    // A space becomes "+", "~" is encoded while "*-._" and letters and digits stay, and every
    // other byte becomes uppercase %XX; "中" is three UTF-8 bytes, so it gives three escapes.
    const std::pair<std::string, std::string> cases[] = {
        {"a b", "a+b"},      {"~", "%7E"},         {"*-._", "*-._"},
        {"\xE4", "%E4"},     {"AZaz09", "AZaz09"}, {"/?&=%+", "%2F%3F%26%3D%25%2B"},
        {"中", "%E4%B8%AD"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(urlEncode(input), expected) << input;
    }
}

TEST(TextConvertTest, ConversionsStopAtTheFirstNul) {
    // The length 7 keeps the NUL inside the string: "前" (3 bytes), NUL, "后" (3 bytes); only "前"
    // survives the conversion.
    const std::string withNul("前\0后", 7);
    EXPECT_EQ(utf8ToWide(withNul), L"前");
    EXPECT_EQ(ansiToWide("批量"), L"批量");
    EXPECT_EQ(wideToUtf8(L"批量"), "批量");
    EXPECT_EQ(wideToOem(L"已收到"), "已收到");
    EXPECT_EQ(ansiToUtf8("崩溃 a=b&c"), "崩溃 a=b&c");
    EXPECT_EQ(utf8ToWide(static_cast<const char*>(nullptr)), L"");
}

TEST(TextConvertTest, ExceptionText) {
    EXPECT_EQ(exceptionText(std::runtime_error("Timeout was reached")), L"Timeout was reached");
    // An exception with an empty what() gives the fixed text "Unknown exception".
    EXPECT_EQ(exceptionText(std::runtime_error("")), L"Unknown exception");
}

TEST(UniteBaseTest, LongTextGrowsTheBuffer) {
    CUniteBase base;
    EXPECT_EQ(base.lastErrorCapacity(), 260);
    const std::wstring text(300, L'错');
    base.setLastError(L"%ls", text.c_str());
    // 300 characters plus the terminator do not fit in 260, and 520 does: the capacity goes from
    // 260 to 520.
    EXPECT_EQ(base.lastErrorCapacity(), 520);
    EXPECT_EQ(std::wstring(base.getLastError()), text);
    base.SetLastError(L"code %d: %ls", 7, L"失败");
    EXPECT_STREQ(base.GetLastError(), L"code 7: 失败");
    base.clearLastError();
    EXPECT_STREQ(base.getLastError(), L"");
}

TEST(UniteBaseTest, UncountableFormatsLeaveTheSettersFixedTexts) {
    CUniteBase base;
    // A narrow argument that is not a character of the C locale cannot be formatted.
    base.setLastError(L"%s", "\xff");
    EXPECT_STREQ(base.getLastError(), L"Err:_vsctprintf,CUniteBase::setLastError");
    base.SetLastError(L"%s", "\xff");
    EXPECT_STREQ(base.getLastError(), L"Err:_vsctprintf,CUniteBase::SetLastError");
    base.setResponse(L"%s", "\xff");
    EXPECT_STREQ(base.getResponse(), L"Err:_vsctprintf,CUniteBase::setResponse");
    base.SetResponse(L"%s", "\xff");
    EXPECT_STREQ(base.GetResponse(), L"Err:_vsctprintf,CUniteBase::SetResponse");
    base.ClearResponse();
    EXPECT_STREQ(base.getResponse(), L"");
}

TEST(BufferDynamicTest, FormatReplacesStorageWhenTooSmall) {
    CBufferDynamic buffer;
    buffer.reset(4);
    EXPECT_EQ(buffer.capacity(), 4);
    auto format = [&buffer](const wchar_t* f, ...) {
        va_list args;
        va_start(args, f);
        buffer.vformat(f, args);
        va_end(args);
    };
    format(L"%ls-%d", L"abcdef", 12);
    EXPECT_STREQ(buffer.text(), L"abcdef-12");
    // "abcdef-12" is 9 characters; with the terminator, the new storage is exactly 10.
    EXPECT_EQ(buffer.capacity(), 10);
    format(L"%s", "\xff");
    // A format that cannot be measured leaves the fixed text in place of the result.
    EXPECT_STREQ(buffer.text(), L"Err:_vsctprintf");
    buffer.reset(8);
    wcscpy(buffer.data(), L"keep");
    buffer.grow(20);
    // Growing from 8 to hold 20 doubles twice, to 16 and then 32, and keeps the existing text
    // "keep".
    EXPECT_EQ(buffer.capacity(), 32);
    EXPECT_STREQ(buffer.text(), L"keep");
}

}  // namespace
}  // namespace qm
