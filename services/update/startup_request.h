#pragma once

#include <string>

// The start-up information request: a signed HTTPS GET to the vendor's service, sent once
// per process before any window exists.
namespace qm {

/// A fresh nonce of 32 characters, each an upper-case letter, a lower-case letter or a digit.
/// Seeds the standard library's generator with the current time in seconds.
std::string MakeNonce();

/// The request's signature: the MD5 digest of
/// "install=<install>&nonce_str=<nonce>&version_information=<versionInformation>&key=<key>"
/// written as 32 upper-case hexadecimal digits. Empty only when the digest cannot be computed.
std::string StartupSignature(const std::string& install, const std::string& nonce,
                             const std::string& versionInformation, const std::string& key);

/// The request address: the service base address followed by the path and the four query
/// keys "install", "version_information", "nonce_str" and "sign", their values inserted as
/// they are.
std::string StartupRequestAddress(const std::string& baseAddress, const std::string& install,
                                  const std::string& versionInformation, const std::string& nonce,
                                  const std::string& sign);

/// Start-up step: signs and sends the request to the service named by the build settings and
/// applies a usable reply to AppInfo() (see ApplyStartupReply). Blocks the calling thread for
/// at most the request's time limits (8 s to connect, 10 s in all). Nothing is reported: a
/// failed request simply changes nothing. Main thread only, before any window exists.
void RequestStartupInfo();

}  // namespace qm
