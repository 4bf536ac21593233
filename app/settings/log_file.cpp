/*
 * Builds the log's file name from the current UTC time, each field zero-padded to at least two
 * digits, and writes the text whole into the log folder.
 */
#include "app/settings/log_file.h"

#include <cstdio>

#include "app/settings/atomic_file.h"
#include "app/settings/settings.h"
#include "platform/utc_time.h"

namespace qm {

void WriteLogFile(std::string_view text) {
    const UtcTime now = CurrentUtcTime();
    char name[64];
    std::snprintf(name, sizeof(name), "%02d%02d%02d%02d%02d%02d.log", now.year, now.month, now.day,
                  now.hour, now.minute, now.second);
    WriteWholeFile(LogFolderPath() + name, text);
}

}  // namespace qm
