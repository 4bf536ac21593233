#pragma once

#include <ctime>
#include <string>

#include "engine/journal_store.h"

namespace qm::test {

// The driver's log line of the start's repair offer for the newest run cut short in folder
// (one folder, no other run cut short): its local time and the files it planned, its folder.
inline std::string RepairOfferLine(const std::string& storeFolder) {
    JournalStore store(storeFolder);
    const std::vector<JournalInfo> runs = store.list();
    if (runs.empty()) {
        return "no run";
    }
    const RunJournal& run = runs.front().header;
    const std::time_t seconds = static_cast<std::time_t>(run.timeSeconds);
    std::tm local{};
    localtime_r(&seconds, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &local);
    return "tip|提示|上次重命名未完成，是否恢复原名？|" + std::string(when) + "，" +
           std::to_string(run.entryCount) + "个文件|" + run.folder + "||main=none";
}

}  // namespace qm::test
