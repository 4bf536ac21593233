#pragma once

#include <string>
#include <string_view>

// The settings fixed when the program is built: the vendor's pages and services and the
// start-up request's signing key. Each is a CMake cache option (named in its comment) and can
// be replaced for one run by an environment variable of the same name; an empty variable
// counts, so a test can also switch a service off. The service addresses, the CA file and the
// signing key listen to the environment only in builds made with QM_ENV_OVERRIDES (on for
// development and tests, off for packages). None of these values is ever shown to the user or
// written to a log.
namespace qm {

/// QM_HOME_PAGE: the product's home page, the default of AppInfo().web.
std::string HomePageAddress();
/// QM_TUTORIAL_PAGE: the tutorial page of the main menu's "软件教程".
std::string TutorialPageAddress();
/// QM_MESSENGER_LINK: the customer-service chat link; "{qq}" stands for the contact number.
std::string MessengerLinkTemplate();
/// QM_SERVICE_BASE_URL: the start-up information service, ending in "/"; empty by default.
std::string ServiceBaseAddress();
/// QM_SERVICE_CA_FILE: a CA bundle that the start-up request trusts instead of the system's
/// trust store; empty by default (the system trust store).
std::string ServiceCaFile();
/// QM_SIGNING_KEY: the key that signs the start-up request. Never sent, shown or logged.
std::string StartupSigningKey();
/// QM_CRASH_REPORT_URL: the crash report service ("/DoLoadLog.php"); empty by default.
std::string CrashReportEndpoint();

/// Whether this build lets the environment replace the service addresses, the CA file and
/// the signing key (QM_ENV_OVERRIDES).
bool ServiceOverridesEnabled();

/// The version code of this release ("443" for version 4.4.3).
std::string VersionCode();

/// The messenger link for one contact number: every "{qq}" of the template replaced by the
/// number, percent-escaped so that a number from the service cannot change the link's shape.
std::string MessengerLink(std::string_view number);

}  // namespace qm
