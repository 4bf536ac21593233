/*
 * Helpers for the update tests: a scope that swaps AppInfo() for a fixed first-start record and
 * puts the saved one back, a lookup of a free loopback port, and a poll for the updater's argument
 * record.
 */
#include "tests/app/update_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace qm::test {

// The whole record is copied before it is cleared, so the destructor restores every field, not
// only those set here.
AppInfoScope::AppInfoScope() : m_saved(AppInfo()) {
    AppInfoRecord& info = AppInfo();
    // Clearing first gives every field not listed below the default of AppInfoRecord{}.
    info = AppInfoRecord{};
    info.pid = "130";
    info.sid = "001";
    info.versionCode = "443";
    info.install = "2";
    // Matches pid, versionCode and sid joined in that order: "130" + "443" + "001".
    info.versionInformation = "130443001";
    info.web = kTestHomePage;
}

AppInfoScope::~AppInfoScope() {
    AppInfo() = m_saved;
}

// Binding to port 0 lets the kernel choose a free port, which getsockname reads back; closing the
// socket leaves nothing listening there.
int UnusedLoopbackPort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Polls every 20 ms until the file opens; its first line must read "arguments: N" with N the count
// of lines after it, e.g. "arguments: 2" then "443" and "130443001", else nullopt is returned at
// once without waiting longer.
std::optional<std::vector<std::string>> WaitForUpdaterRecord(const std::string& path,
                                                             int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        // PatchRunner.exe renames a finished record into place, so an existing file is whole.
        std::ifstream file(path);
        if (file) {
            std::string header;
            std::getline(file, header);
            std::vector<std::string> arguments;
            for (std::string line; std::getline(file, line);) {
                arguments.push_back(line);
            }
            if (header != "arguments: " + std::to_string(arguments.size())) {
                return std::nullopt;
            }
            return arguments;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
}

}  // namespace qm::test
