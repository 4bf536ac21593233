#include "services/settings/build_settings.h"

#include <cstdlib>

#include "build_settings_values.h"

namespace qm {
namespace {

// The environment wins when the variable is set at all, even to an empty text.
std::string settingValue(const char* variable, const char* builtIn) {
    const char* value = std::getenv(variable);
    return value != nullptr ? value : builtIn;
}

// Where the program sends its requests and whom it trusts: anyone who can set a variable in
// the user's session could otherwise send them elsewhere, so only development and test builds
// listen to the environment here.
std::string serviceSetting(const char* variable, const char* builtIn) {
    return build::kEnvironmentOverrides ? settingValue(variable, builtIn) : builtIn;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

}  // namespace

std::string HomePageAddress() {
    return settingValue("QM_HOME_PAGE", build::kHomePage);
}

std::string TutorialPageAddress() {
    return settingValue("QM_TUTORIAL_PAGE", build::kTutorialPage);
}

std::string MessengerLinkTemplate() {
    return settingValue("QM_MESSENGER_LINK", build::kMessengerLink);
}

std::string ServiceBaseAddress() {
    return serviceSetting("QM_SERVICE_BASE_URL", build::kServiceBaseUrl);
}

std::string ServiceCaFile() {
    return serviceSetting("QM_SERVICE_CA_FILE", build::kServiceCaFile);
}

std::string StartupSigningKey() {
    return serviceSetting("QM_SIGNING_KEY", build::kSigningKey);
}

std::string CrashReportEndpoint() {
    return serviceSetting("QM_CRASH_REPORT_URL", build::kCrashReportUrl);
}

bool ServiceOverridesEnabled() {
    return build::kEnvironmentOverrides;
}

std::string VersionCode() {
    return build::kVersionCode;
}

std::string MessengerLink(std::string_view number) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    for (char c : number) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0x0F];
        }
    }
    std::string link = MessengerLinkTemplate();
    static constexpr std::string_view kPlaceholder = "{qq}";
    for (size_t at = link.find(kPlaceholder); at != std::string::npos;
         at = link.find(kPlaceholder, at + escaped.size())) {
        link.replace(at, kPlaceholder.size(), escaped);
    }
    return link;
}

}  // namespace qm
