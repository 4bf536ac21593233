// File names: any bytes decode to text that encodes back to the very same bytes; SplitPath
// takes any path apart into folder, name and extension that join to the path again; and the
// one-pass preview of any rule gives what its separate steps give one after another.
//
// Input: one control byte (operation, case mode), then NUL-separated fields: a path, the text
// field, the second field (replacement or position) and the width of the numbering.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/adapter_file_list.h"
#include "engine/file_entry.h"
#include "engine/refresh_preview.h"
#include "engine/rule_set.h"
#include "platform/file_name_text.h"
#include "tests/engine/stepwise_preview.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

std::vector<std::string_view> fields(std::string_view text, size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const size_t nul = text.find('\0');
        if (nul == std::string_view::npos) {
            break;
        }
        parts.push_back(text.substr(0, nul));
        text.remove_prefix(nul + 1);
    }
    parts.push_back(text);
    parts.resize(count);
    return parts;
}

void checkSplitPath(const std::wstring& path) {
    qm::PathSplit split;
    if (!qm::SplitPath(qm::EncodeText(path), split)) {
        return;
    }
    qm::FileListData data;
    data.appendPath(qm::EncodeText(path));
    const qm::EntryTexts entry = qm::TextsOf(data, data.entries[0]);
    QM_FUZZ_CHECK(!entry.folder.empty() && entry.folder.back() == qm::kPathSeparator);
    QM_FUZZ_CHECK(entry.oldName.find(qm::kPathSeparator) == std::wstring::npos);
    const std::wstring joined =
        entry.folder + entry.oldName + (entry.oldExt == L"." ? std::wstring() : entry.oldExt);
    // One trailing dot of the path is dropped; a name then ending in a dot has the extension
    // ".", which also stands for none.
    QM_FUZZ_CHECK(joined == path || joined + L"." == path ||
                  (entry.oldExt == L"." && joined + L".." == path));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const uint8_t control = data[0];
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::vector<std::string_view> parts = fields(rest, 4);

    // Identity of file-name bytes and text, for the path field and the whole input; a NUL,
    // which no file name holds, is refused on the way back.
    for (std::string_view bytes : {parts[0], rest}) {
        const std::wstring text = qm::FileNameToWide(bytes);
        std::string back;
        const bool encoded = qm::WideToFileName(text, back);
        QM_FUZZ_CHECK(encoded == (bytes.find('\0') == std::string_view::npos));
        QM_FUZZ_CHECK(!encoded || back == bytes);
    }

    const std::wstring path = L"/p/" + qm::FileNameToWide(parts[0]);
    checkSplitPath(path);

    qm::RuleSet rules;
    rules.operation = static_cast<qm::RenameOperation>(
        (control & 0x0F) % (static_cast<int>(qm::RenameOperation::InsertAtPosition) + 1));
    rules.caseMode = static_cast<qm::CaseMode>((control >> 4) % 5);
    rules.topText = qm::FileNameToWide(parts[1]);
    rules.prefix = rules.topText;
    rules.newExtText = rules.topText;
    rules.bottomText = qm::FileNameToWide(parts[2]);
    rules.suffix = rules.bottomText;
    rules.digits = qm::FileNameToWide(parts[3]);
    qm::CAdapterFileList steps;
    qm::CAdapterFileList onePass;
    for (const std::wstring& file : {path, std::wstring(L"/p/a.txt"), path + L".x y"}) {
        steps.AddEntry(file);
        onePass.AddEntry(file);
    }
    qm::test::StepwisePreview(steps, rules);
    qm::RefreshPreview(onePass, rules);
    for (int i = 0; i < steps.count(); ++i) {
        QM_FUZZ_CHECK(onePass.textsOf(i).newName == steps.textsOf(i).newName);
        QM_FUZZ_CHECK(onePass.textsOf(i).newExt == steps.textsOf(i).newExt);
    }
    return 0;
}
