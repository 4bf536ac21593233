#include "services/settings/log_file.h"

#include <errno.h>

#include <cstdio>
#include <string>

#include "platform/file_write.h"
#include "platform/utc_time.h"
#include "services/settings/settings.h"

namespace qm {

void WriteLogFile(std::string_view text) {
    const std::string folder = LogFolderPath();
    if (folder.empty()) {
        return;
    }
    const UtcTime now = CurrentUtcTime();
    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "%04d%02d%02d%02d%02d%02d", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    // Each log is a file of its own, never written through a name that is there already.
    for (int n = 1; n <= kMaxLogsPerSecond; ++n) {
        std::string path = folder;
        path.append(stamp);
        if (n > 1) {
            path.append("-").append(std::to_string(n));
        }
        path.append(".log");
        if (WriteNewFile(path, text)) {
            return;
        }
        if (errno != EEXIST) {
            return;
        }
    }
}

}  // namespace qm
