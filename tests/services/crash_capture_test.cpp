/*
 * Tests registerCrashCaptureFrom, which loads a crash-capture library, fetches
 * getDumpWardenInterface from it and registers CrashObserver. It returns a state that names the
 * step that failed. The fixture routes plain messages to a recorder, so each test can check that a
 * failure shows exactly one message and a success shows none. Fake libraries built beside the
 * tests give a missing export, a null result, and a working library that records what it received.
 * Further tests check that a library others could have planted is refused and logged, and that the
 * default handler writes to standard error.
 */
#include "services/crash/crash_capture.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "services/crash/crash_report.h"
#include "services/crash/plain_message.h"
#include "tests/services/test_support.h"

namespace qm {
namespace {

// A function-local static, so that recordMessage, a plain function pointer with no captured state,
// can reach it.
std::vector<std::pair<std::wstring, std::wstring>>& shownMessages() {
    static std::vector<std::pair<std::wstring, std::wstring>> messages;
    return messages;
}

void recordMessage(const std::wstring& caption, const std::wstring& text) {
    shownMessages().emplace_back(caption, text);
}

class CrashCaptureTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        shownMessages().clear();
        // SetUp keeps the handler it replaces and TearDown puts it back, so later tests see the
        // handler they had.
        m_previous = SetPlainMessageHandler(&recordMessage);
    }
    void TearDown() override {
        SetPlainMessageHandler(m_previous);
        TempFolderTest::TearDown();
    }

private:
    PlainMessageHandler m_previous = nullptr;
};

TEST_F(CrashCaptureTest, EachFailureShowsItsMessage) {
    struct Case {
        const char* name;
        std::string library;
        CrashCaptureState state;
        const wchar_t* message;
    };
    // Each failure's message names its step: the library file, the missing export, or the null
    // return.
    const Case cases[] = {
        {"missing library", temp() + "/absent/libdumpwarden.so", CrashCaptureState::LibraryMissing,
         L"无法加载DLL,dumpwarden.dll"},
        {"no export", test::BinaryFolder() + "libfake_dumpwarden_noexport.so",
         CrashCaptureState::ExportMissing, L"无法获取导出函数,getDumpWardenInterface"},
        {"export returns null", test::BinaryFolder() + "libfake_dumpwarden_null.so",
         CrashCaptureState::ExportReturnedNull, L"函数返回空,getDumpWardenInterface"},
    };
    for (const Case& c : cases) {
        shownMessages().clear();
        EXPECT_EQ(registerCrashCaptureFrom(c.library), c.state) << c.name;
        ASSERT_EQ(shownMessages().size(), 1u) << c.name;
        EXPECT_EQ(shownMessages()[0].first, L"提示") << c.name;
        EXPECT_EQ(shownMessages()[0].second, c.message) << c.name;
    }
}

TEST_F(CrashCaptureTest, AWorkingLibraryGetsTheObserverOnce) {
    const std::string library = test::BinaryFolder() + "libfake_dumpwarden_recording.so";
    EXPECT_EQ(registerCrashCaptureFrom(library), CrashCaptureState::Registered);
    EXPECT_TRUE(shownMessages().empty());

    // The library stays loaded after registration; look at what it recorded.
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    auto addCount = reinterpret_cast<int (*)()>(dlsym(handle, "fakeDumpWardenAddCount"));
    auto lastObserver = reinterpret_cast<CDumpWardenObserverBase* (*)()>(
        dlsym(handle, "fakeDumpWardenLastObserver"));
    ASSERT_NE(addCount, nullptr);
    ASSERT_NE(lastObserver, nullptr);
    EXPECT_EQ(addCount(), 1);
    EXPECT_EQ(lastObserver(), static_cast<CDumpWardenObserverBase*>(&CrashObserver()));
    dlclose(handle);
}

// A crash-capture library that someone other than root or this user could have put there is
// not loaded: it is taken for missing, and the log says why.
TEST_F(CrashCaptureTest, APlantedLibraryIsNotLoaded) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    // Pointing XDG_DATA_HOME into the temporary folder and making the log folder ahead of time
    // puts the refusals' log where the test can read it.
    test::ScopedEnv data("XDG_DATA_HOME", temp() + "/data");
    for (const char* folder : {"/data", "/data/Quillmark", "/data/Quillmark/log"})
        ASSERT_EQ(mkdir((temp() + folder).c_str(), 0700), 0);
    const std::string built =
        test::ReadFile(test::BinaryFolder() + "libfake_dumpwarden_recording.so");
    const struct {
        const char* name;
        std::function<void(const std::string&)> plant;
    } cases[] = {
        {"owned by another user",
         [](const std::string& f) { ASSERT_EQ(chown(f.c_str(), 65534, -1), 0); }},
        {"writable by its group", [](const std::string& f) { chmod(f.c_str(), 0775); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a fresh folder, so an earlier case's library cannot affect the next one.
        const std::string folder = temp() + "/helpers" + std::to_string(n++);
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        const std::string library = folder + "/libdumpwarden.so";
        test::WriteFile(library, built);
        chmod(library.c_str(), 0755);
        c.plant(library);
        shownMessages().clear();
        // A refused library reports LibraryMissing with one message. dlopen with RTLD_NOLOAD
        // finding nothing proves the library was never loaded.
        EXPECT_EQ(registerCrashCaptureFrom(library), CrashCaptureState::LibraryMissing) << c.name;
        EXPECT_EQ(shownMessages().size(), 1u) << c.name;
        EXPECT_EQ(dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << c.name;
    }
    std::string logged;
    // All log files are joined, since their names are not known, and each case's reason must
    // appear somewhere in them.
    for (const std::string& log : test::ListFolder(temp() + "/data/Quillmark/log"))
        logged += test::ReadFile(temp() + "/data/Quillmark/log/" + log);
    EXPECT_NE(logged.find("belongs to user 65534"), std::string::npos) << logged;
    EXPECT_NE(logged.find("writable by its group"), std::string::npos) << logged;
}

TEST_F(CrashCaptureTest, TheBuiltLibraryIsFoundBesideTheExecutable) {
    EXPECT_EQ(registerCrashCapture(), CrashCaptureState::Registered);
    EXPECT_TRUE(shownMessages().empty());
}

TEST(PlainMessageTest, DefaultWritesToStandardError) {
    // CaptureFd on descriptor 2 collects what goes to standard error. Each message appears as
    // caption, colon, space, text and newline, and the narrow form takes its text as bytes.
    test::CaptureFd err(2);
    ShowPlainMessage(L"提示", L"无法加载DLL,dumpwarden.dll");
    ShowPlainMessageNarrow(L"提示", "已收到");
    EXPECT_EQ(err.text(), "提示: 无法加载DLL,dumpwarden.dll\n提示: 已收到\n");
}

}  // namespace
}  // namespace qm
