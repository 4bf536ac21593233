#pragma once

#include <map>
#include <string>
#include <vector>

#include "tests/services/test_support.h"

// The start-up tests run the real program (the driver: quillmark's entry routine with a robot
// that plays the user) as a child process, with private data, configuration and run folders,
// against the development start-up information service over HTTPS on 127.0.0.1.
namespace qm::test {

// bytes as lower-case hexadecimal digits, as the start-up driver logs a path.
inline std::string Hex(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (const char c : bytes) {
        hex += kDigits[static_cast<unsigned char>(c) >> 4];
        hex += kDigits[static_cast<unsigned char>(c) & 0xF];
    }
    return hex;
}

class StartupFixture : public TempFolderTest {
protected:
    void SetUp() override;

    /// Starts the HTTPS service; its reply is replyJson until writeReply changes it.
    void startService(const std::string& replyJson);
    void writeReply(const std::string& body);

    /// The environment of a program run: the folders, the service (when started), the
    /// updater's record file and the driver's log and script.
    std::map<std::string, std::string> programEnv(const std::string& script) const;

    /// Runs the driver to its end with the script; the log lines come back in log.
    ChildResult runDriver(const std::string& script, std::vector<std::string>& log,
                          const std::map<std::string, std::string>& extraEnv = {},
                          int timeoutMs = 90000);
    std::vector<std::string> readLog() const;

    /// Creates count files "file<n>.txt" in a new folder and returns its path.
    std::string makeFiles(const std::string& name, int count) const;

    std::string driverPath() const { return BinaryFolder() + "startup_driver"; }
    std::string programPath() const { return BinaryFolder() + "quillmark"; }
    std::string updaterRecord() const { return temp() + "/updater-record"; }
    std::string logPath() const { return temp() + "/driver.log"; }

    std::string m_cert;
    std::string m_key;
    TestServer m_server;
    bool m_serviceStarted = false;
};

/// The lines of a text, without their line feeds.
std::vector<std::string> SplitLines(const std::string& text);

}  // namespace qm::test
