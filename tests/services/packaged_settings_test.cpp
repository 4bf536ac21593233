// Built against the build settings of a package (QM_ENV_OVERRIDES off): whoever can set a
// variable in the user's session must not be able to send the requests elsewhere or change
// whom they trust.
#include "services/settings/build_settings.h"

#include <memory>
#include <string>
#include <vector>

#include "tests/services/test_support.h"

namespace qm {
namespace {

using test::ScopedEnv;

TEST(PackagedBuildSettings, ServicesIgnoreTheEnvironment) {
    EXPECT_FALSE(ServiceOverridesEnabled());
    const char* variables[] = {"QM_SERVICE_BASE_URL", "QM_SERVICE_CA_FILE", "QM_SIGNING_KEY",
                               "QM_CRASH_REPORT_URL"};
    auto values = [] {
        return std::vector<std::string>{ServiceBaseAddress(), ServiceCaFile(), StartupSigningKey(),
                                        CrashReportEndpoint()};
    };
    std::vector<std::unique_ptr<ScopedEnv>> env;
    for (const char* variable : variables) {
        env.push_back(std::make_unique<ScopedEnv>(variable, std::nullopt));
    }
    const std::vector<std::string> builtIn = values();
    env.clear();
    for (const char* variable : variables) {
        env.push_back(std::make_unique<ScopedEnv>(variable, "https://elsewhere.test/planted"));
    }
    EXPECT_EQ(values(), builtIn);
}

}  // namespace
}  // namespace qm
