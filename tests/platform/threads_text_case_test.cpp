#include <gtest/gtest.h>

#include <clocale>
#include <future>
#include <thread>
#include <vector>

#include "platform/text_case.h"
#include "platform/threads.h"

namespace qm {
namespace {

TEST(Threads, ReportsAtLeastOneHardwareThread) {
    EXPECT_GE(HardwareConcurrency(), 1);
}

TEST(Threads, RunsTheBodyOnADetachedThread) {
    std::promise<std::thread::id> ran;
    auto result = ran.get_future();
    ASSERT_TRUE(StartDetachedThread([&ran] { ran.set_value(std::this_thread::get_id()); }));
    ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_TRUE(result.get() != std::this_thread::get_id());
}

// Each part once, part 0 here and the others elsewhere, all finished by the return: the slots
// are plain memory, so a part still running would be a race the thread sanitizer reports.
TEST(Threads, RunsEveryPartOnceAndReturnsWhenAllAreDone) {
    for (const int parts : {1, 2, 5}) {
        std::vector<std::thread::id> ranOn(static_cast<size_t>(parts));
        std::vector<int> runs(static_cast<size_t>(parts), 0);
        RunInParts(parts, [&](int part) {
            ranOn[static_cast<size_t>(part)] = std::this_thread::get_id();
            ++runs[static_cast<size_t>(part)];
        });
        EXPECT_EQ(runs, std::vector<int>(static_cast<size_t>(parts), 1)) << parts << " parts";
        EXPECT_EQ(ranOn[0], std::this_thread::get_id());
        for (int part = 1; part < parts; ++part)
            EXPECT_NE(ranOn[static_cast<size_t>(part)], std::this_thread::get_id());
    }
}

std::wstring mapped(CaseMapper::Direction direction, std::wstring text) {
    CaseMapper(direction).apply(text);
    return text;
}

TEST(CaseMapper, ConvertsBeyondAsciiEvenInThePlainCLocale) {
    ASSERT_STREQ(std::setlocale(LC_CTYPE, nullptr), "C");
    using D = CaseMapper::Direction;
    EXPECT_EQ(mapped(D::Upper, L"abc.txt"), L"ABC.TXT");
    EXPECT_EQ(mapped(D::Lower, L"ABC.TXT"), L"abc.txt");
    EXPECT_EQ(mapped(D::Upper, L"\u00E1bc"), L"\u00C1BC");          // ábc
    EXPECT_EQ(mapped(D::Lower, L"\u0416\u00C9"), L"\u0436\u00E9");  // ЖÉ
    EXPECT_EQ(mapped(D::Upper, L"\u7167 1_"), L"\u7167 1_");
    // Escaped bytes of a name that is not UTF-8 keep their values.
    EXPECT_EQ(mapped(D::Upper, L"a\xDCFF\xDCE1"), L"A\xDCFF\xDCE1");
    EXPECT_EQ(mapped(D::Lower, L"A\xDCFF\xDCC1"), L"a\xDCFF\xDCC1");
}

}  // namespace
}  // namespace qm
