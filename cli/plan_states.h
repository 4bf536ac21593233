#pragma once

#include <vector>

#include "cli/entry_state.h"
#include "engine/adapter_file_list.h"

namespace qm::cli {

// The states a dry run shows, one per entry of the list (main thread, no run in progress):
// for each entry the target path a run would use, and why the run would leave the file in place
// — "新名称重复" (another entry has the same target), "目标已存在" (a file that is not itself
// moving away holds the target), "文件名非法", "文件名过长" — or "无需更改" when the target is
// the file's own path. Other entries stay pending.
std::vector<EntryState> PlanStates(const CAdapterFileList& list);

}  // namespace qm::cli
