/*
 * Runs qm_crash_child as a separate process that registers crash capture and then crashes for
 * real, with its report going to the development service started in SetUp, which answers "报告已收到".
 * Each test checks how the child ended (by signal or exit code), its "REGISTERED" line on standard
 * output, the body the service saved, the log folder, and the message the child wrote to standard
 * error. The same helpers as the in-process report test read the service's REPORT line and list
 * the log folder.
 */
#include <csignal>
#include <cstdlib>

#include "tests/services/test_support.h"

namespace qm {
namespace {

// A real crash in a child process that registered crash capture like the program does.
class CrashSignalTest : public test::TempFolderTest {
protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(
            m_server.start(test::SourcePath("tools/vendor_dev/vendor_dev_server.py"),
                           {"--reports-dir", temp() + "/reports", "--crash-reply", "报告已收到"}));
    }

    // The child takes the mode, then the uid and the mcode, which its report must carry unescaped.
    test::ChildResult runChild(const std::string& mode, const std::string& endpoint) {
        // Under AddressSanitizer the child's own handler may only replace the sanitizer's
        // when this is allowed.
        const char* inherited = std::getenv("ASAN_OPTIONS");
        std::string asan = inherited != nullptr ? inherited : "";
        // Appends to any inherited options, with ":" between entries only when there are already
        // some.
        asan += std::string(asan.empty() ? "" : ":") + "allow_user_segv_handler=1";
        return test::RunProgram({test::BinaryFolder() + "qm_crash_child", mode, "user 1", "m=1"},
                                {{"XDG_DATA_HOME", temp() + "/data"},
                                 {"QM_CRASH_REPORT_URL", endpoint},
                                 {"ASAN_OPTIONS", asan}});
    }
    std::string endpoint() const { return m_server.base() + "/DoLoadLog.php"; }

    std::string receivedReport() {
        const std::optional<std::string> line = m_server.readLine(10000);
        if (!line || line->rfind("REPORT ", 0) != 0) {
            return "(no report)";
        }
        return test::ReadFile(line->substr(7));
    }
    std::vector<std::string> logFiles() const {
        return test::ListFolder(temp() + "/data/Quillmark/log");
    }

private:
    test::TestServer m_server;
};

TEST_F(CrashSignalTest, ACrashIsReportedAndEndsByItsSignal) {
    struct Case {
        const char* mode;
        int signal;
        const char* exceptionStart;
    };
    const Case cases[] = {
        {"null", SIGSEGV, "exception=SIGSEGV: segmentation fault at address 0x0000000000000000&"},
        {"abort", SIGABRT, "exception=SIGABRT: abort at address 0x"},
    };
    for (const Case& c : cases) {
        // Each case expects exactly one new log file, so files left by the previous case are
        // removed first.
        for (const std::string& name : logFiles()) {
            std::remove((temp() + "/data/Quillmark/log/" + name).c_str());
        }
        const test::ChildResult result = runChild(c.mode, endpoint());
        // After the report is sent, the child must still end by the signal that crashed it, not by
        // a normal exit.
        EXPECT_TRUE(result.signaled) << c.mode << "\n" << result.err;
        EXPECT_EQ(result.signal, c.signal) << c.mode;
        EXPECT_EQ(result.out, "REGISTERED\n") << c.mode;

        const std::string report = receivedReport();
        // rfind(prefix, 0) == 0 is a prefix test. The null write must report address zero; the
        // abort address varies, so only "0x" is checked.
        EXPECT_EQ(report.rfind(c.exceptionStart, 0), 0u) << report;
        // The identity from the command line appears in key order with its "=" and space
        // unchanged.
        EXPECT_NE(report.find("&mcode=m=1&uid=user 1&vform=130443001"), std::string::npos)
            << report;

        const std::vector<std::string> logs = logFiles();
        ASSERT_EQ(logs.size(), 1u) << c.mode;
        EXPECT_EQ(test::ReadFile(temp() + "/data/Quillmark/log/" + logs[0]), "报告已收到");
        // The default message sink of a program without windows: standard error.
        EXPECT_NE(result.err.find("提示: 报告已收到\n"), std::string::npos) << result.err;
    }
}

// With a closed port, the child still ends by SIGSEGV, reports libcurl's reason on standard error
// under "错误", and logs nothing.
TEST_F(CrashSignalTest, WithoutTheServiceTheReasonIsShownAndNothingLogged) {
    const test::ChildResult result = runChild(
        "null", "http://127.0.0.1:" + std::to_string(test::ClosedPort()) + "/DoLoadLog.php");
    EXPECT_TRUE(result.signaled) << result.err;
    EXPECT_EQ(result.signal, SIGSEGV);
    EXPECT_NE(result.err.find("错误: Couldn't connect to server\n"), std::string::npos)
        << result.err;
    EXPECT_TRUE(logFiles().empty());
}

// Without a crash nothing is sent or logged, and the child exits with 0 after registering.
TEST_F(CrashSignalTest, WithoutACrashTheProgramEndsNormally) {
    const test::ChildResult result = runChild("none", endpoint());
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.out, "REGISTERED\n");
    EXPECT_TRUE(logFiles().empty());
}

}  // namespace
}  // namespace qm
