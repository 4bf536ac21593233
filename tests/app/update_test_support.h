#pragma once

#include <optional>
#include <string>
#include <vector>

#include "services/settings/app_info.h"

// Helpers of the update tests.
namespace qm::test {

/// Gives AppInfo() the values of a default first start ("443", "130443001", install "2", the
/// home page as web, no update known) for the object's life, then restores what it held.
class AppInfoScope {
public:
    AppInfoScope();
    ~AppInfoScope();
    AppInfoScope(const AppInfoScope&) = delete;
    AppInfoScope& operator=(const AppInfoScope&) = delete;

private:
    AppInfoRecord m_saved;
};

inline constexpr wchar_t kTestHomePage[] = L"https://home.quillmark.test/";

/// A loopback port on which nothing listens.
int UnusedLoopbackPort();

/// The arguments that the development PatchRunner.exe recorded in the file at path, once the
/// file appears (nullopt when it does not within timeoutMs).
std::optional<std::vector<std::string>> WaitForUpdaterRecord(const std::string& path,
                                                             int timeoutMs);

}  // namespace qm::test
