#pragma once

#include <cstddef>
#include <string>

#include "services/crash/dumpwarden_interface.h"

namespace qm {

/// The crash report observer. On a caught crash it sends the report form
/// ("exception", "mcode", "uid", "vform") as an HTTP POST to CrashReportEndpoint(), writes the
/// service's reply to a log file and shows it captioned "提示", or shows libcurl's reason
/// captioned "错误". It keeps no state; it runs synchronously on the library's thread. The
/// report goes over http or https only, takes at most timeLimitSeconds in all, and a reply
/// longer than kMaxReplyBytes counts as a failure.
class CDumpWardenUpload : public CDumpWardenObserverBase {
public:
    static constexpr size_t kMaxReplyBytes = 64 * 1024;
    /// The report's overall time limit (30 s); tests shorten it.
    static inline int timeLimitSeconds = 30;

    int onDumpCaught(int context, const char* exceptionText) override;
    virtual ~CDumpWardenUpload() = default;
};

/// The one observer of the process. It is never destroyed, so that a crash while the process
/// ends still finds it.
CDumpWardenUpload& CrashObserver();

/// The user and machine identifiers sent with a crash report, narrow texts in the locale's
/// character set; empty until set. Set during start-up only.
void SetCrashReportIdentity(const std::string& userId, const std::string& machineCode);

}  // namespace qm
