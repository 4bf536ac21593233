/*
 * Prepares each start-up test's private home, data, config and run folders, can start the HTTPS
 * reply service with a new self-signed certificate, and runs the driver as a child process with an
 * environment that points at them. programEnv builds that environment. It fills in the service
 * address and CA file only after startService has set m_serviceStarted, so startService must run
 * before runDriver for the program to reach the service. runDriver lays extra variables over the
 * environment, waits for the driver to end, then reads its log file back as lines.
 */
#include "tests/app/startup_fixture.h"

#include <sys/stat.h>

#include <fstream>

namespace qm::test {

void StartupFixture::SetUp() {
    TempFolderTest::SetUp();
    // mkdir fails when a folder already exists, and the failed ASSERT then ends SetUp early.
    for (const char* folder : {"/home", "/data", "/config", "/run"}) {
        ASSERT_EQ(mkdir((temp() + folder).c_str(), 0700), 0);
    }
}

void StartupFixture::startService(const std::string& replyJson) {
    // The certificate and key paths are stored in m_cert and m_key; programEnv later gives m_cert
    // to the program as its CA file.
    ASSERT_TRUE(MakeSelfSignedCertificate(temp(), m_cert, m_key));
    writeReply(replyJson);
    ASSERT_TRUE(m_server.start(SourcePath("tools/vendor_dev/startup_info.py"),
                               {"--cert", m_cert, "--key", m_key, "--reply-file",
                                temp() + "/reply.json", "--signing-key", "StartupTestKey12345"}));
    // This is reached only when both ASSERTs above pass. A failed one returns early, leaves this
    // false, and programEnv then keeps the service variables empty.
    m_serviceStarted = true;
}

void StartupFixture::writeReply(const std::string& body) {
    WriteFile(temp() + "/reply.json", body);
}

std::map<std::string, std::string> StartupFixture::programEnv(const std::string& script) const {
    std::map<std::string, std::string> env = {
        {"HOME", temp() + "/home"},
        {"XDG_DATA_HOME", temp() + "/data"},
        {"XDG_CONFIG_HOME", temp() + "/config"},
        {"XDG_STATE_HOME", temp() + "/state"},
        {"XDG_RUNTIME_DIR", temp() + "/run"},
        {"QM_SERVICE_BASE_URL", ""},
        {"QM_SERVICE_CA_FILE", ""},
        {"QM_CRASH_REPORT_URL", ""},
        {"QM_SIGNING_KEY", "StartupTestKey12345"},
        {"QM_PATCH_RUNNER_RECORD", updaterRecord()},
        {"QM_DRIVER_LOG", logPath()},
        {"QM_DRIVER_SCRIPT", script},
    };
    // With no started service, the base address and CA file stay empty strings.
    if (m_serviceStarted) {
        env["QM_SERVICE_BASE_URL"] = m_server.base(true) + "/";
        env["QM_SERVICE_CA_FILE"] = m_cert;
    }
    return env;
}

ChildResult StartupFixture::runDriver(const std::string& script, std::vector<std::string>& log,
                                      const std::map<std::string, std::string>& extraEnv,
                                      int timeoutMs) {
    std::map<std::string, std::string> env = programEnv(script);
    // Extra entries replace programEnv's own, so a QM_SERVICE_BASE_URL that names an unused port
    // takes the place of the started server's address.
    for (const auto& [name, value] : extraEnv) {
        env[name] = value;
    }
    ChildResult result = RunProgram({driverPath()}, env, timeoutMs);
    // The log is read only after the child has ended; it is empty if the driver wrote no log file.
    log = readLog();
    return result;
}

std::vector<std::string> StartupFixture::readLog() const {
    return Exists(logPath()) ? SplitLines(ReadFile(logPath())) : std::vector<std::string>();
}

std::string StartupFixture::makeFiles(const std::string& name, int count) const {
    const std::string folder = temp() + "/" + name;
    // The result is ignored, so an existing folder is reused and its files are overwritten.
    mkdir(folder.c_str(), 0700);
    for (int i = 0; i < count; ++i) {
        // Each file holds its own index, e.g. file3.txt contains "3".
        std::ofstream(folder + "/file" + std::to_string(i) + ".txt") << i;
    }
    return folder;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Empty text gives no lines, and a final line feed adds no empty last line: "a\nb\n" gives
    // {"a","b"}, while "a\n\nb" keeps its empty middle line.
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(
            text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

}  // namespace qm::test
