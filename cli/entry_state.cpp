#include "cli/entry_state.h"

namespace qm::cli {
namespace {

struct KnownState {
    ::qm::EntryState state;
    const char* code;
    const wchar_t* text;
};

// The window's texts for the same codes, so that the command line says what the window says.
constexpr KnownState kKnownStates[] = {
    {::qm::EntryState::Renamed, "renamed", L"重命名成功"},
    {::qm::EntryState::Unchanged, "unchanged", L"无需更改"},
    {::qm::EntryState::ConflictDuplicate, "duplicate-name", L"新名称重复"},
    {::qm::EntryState::ConflictExists, "target-exists", L"目标已存在"},
    {::qm::EntryState::ConflictIllegalName, "illegal-name", L"文件名非法"},
    {::qm::EntryState::ConflictNameTooLong, "name-too-long", L"文件名过长"},
    {::qm::EntryState::IllegalName, "illegal-name", L"文件名非法"},
    {::qm::EntryState::NameTooLong, "name-too-long", L"文件名过长"},
    {::qm::EntryState::Modified, "modified", L"文件被修改"},
    {::qm::EntryState::Exists, "exists", L"文件已存在"},
    {::qm::EntryState::Failed, "failed", L"重命名失败"},
    {::qm::EntryState::Restored, "restored", L"已撤销"},
};

}  // namespace

EntryState StateOf(::qm::EntryState code) {
    EntryState state;
    if (code == ::qm::EntryState::Pending || code == ::qm::EntryState::Renaming)
        return state;
    for (const KnownState& known : kKnownStates) {
        if (code == known.state) {
            state.code = known.code;
            state.text = known.text;
        }
    }
    state.conflict = IsConflict(code);
    state.failed = !CountsAsRenamed(code) && code != ::qm::EntryState::Restored;
    return state;
}

}  // namespace qm::cli
