/*
 * Works out, without touching any file, the state a dry run shows for each entry of the list.
 * PlanStates first collects every entry's current path as file-name bytes, then walks the entries
 * in order. For each one it builds the target path from the entry's folder and new name and
 * checks, in this order, for an illegal or overlong name, a target equal to the source, a target
 * shared with an earlier entry, and an existing item that no entry is moving away. The helper
 * conflict builds the states these checks give.
 */
#include "cli/plan_states.h"

#include <sys/stat.h>

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/rename_status.h"
#include "platform/file_name_text.h"

namespace qm::cli {
namespace {

// The longest name, in bytes, that the file systems of this platform take.
constexpr size_t kMaxNameBytes = 255;

// Setting conflict is what makes RunReport count the entry among the run's conflicts.
EntryState conflict(const char* code, const wchar_t* text) {
    EntryState state;
    state.code = code;
    state.text = text;
    state.conflict = true;
    return state;
}

}  // namespace

std::vector<EntryState> PlanStates(const CAdapterFileList& list) {
    const size_t count = static_cast<size_t>(list.count());
    std::vector<EntryState> states(count);
    std::vector<std::string> targets(count);
    std::unordered_set<std::string> sources;
    sources.reserve(count);
    // A target found among these sources is not a blocker, because the entry holding it moves away
    // during the run.
    for (size_t i = 0; i < count; ++i) {
        std::string source;
        if (WideToFileName(list.entryAt(static_cast<int>(i)).fullPath, source))
            sources.insert(std::move(source));
    }
    std::unordered_map<std::string, size_t> firstWithTarget;
    firstWithTarget.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const FileEntry& entry = list.entryAt(static_cast<int>(i));
        // A new extension of "." counts as none: new name "a" with extension "." gives the target
        // name "a".
        const std::wstring name = entry.newName + (entry.newExt == L"." ? L"" : entry.newExt);
        std::string nameBytes;
        std::string folder;
        if (name.empty() || name.find_first_of(L"/\\") != std::wstring::npos ||
            !WideToFileName(name, nameBytes) || !WideToFileName(entry.folder, folder)) {
            states[i] = conflict("illegal-name", kStateIllegalName);
            continue;
        }
        if (nameBytes.size() > kMaxNameBytes) {
            states[i] = conflict("name-too-long", kStateNameTooLong);
            continue;
        }
        targets[i] = folder + nameBytes;
        std::string source;
        WideToFileName(entry.fullPath, source);
        if (targets[i] == source) {
            states[i].code = "unchanged";
            states[i].text = L"无需更改";
            continue;
        }
        // When a second entry reaches a target, both it and the first are marked; a third entry
        // marks the first again, to the same state.
        const auto [first, inserted] = firstWithTarget.emplace(targets[i], i);
        if (!inserted) {
            states[first->second] = conflict("duplicate-name", L"新名称重复");
            states[i] = conflict("duplicate-name", L"新名称重复");
            continue;
        }
        struct stat info {};
        // lstat, not stat, so a dangling link at the target still counts as existing.
        if (sources.count(targets[i]) == 0 && lstat(targets[i].c_str(), &info) == 0)
            states[i] = conflict("target-exists", L"目标已存在");
    }
    return states;
}

}  // namespace qm::cli
