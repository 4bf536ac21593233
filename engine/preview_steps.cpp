// The preview steps of CAdapterFileList, each one pass over the entries, and the whole
// preview of a rule set in a single pass. Both reuse the strings' storage, so that a refresh
// after a keystroke allocates next to nothing.

#include "engine/adapter_file_list.h"
#include "engine/preview_text.h"

namespace qm {

namespace {

// How many entries ahead the one-pass preview asks for the texts it will need.
constexpr size_t kPrefetchDistance = 8;

}  // namespace

void CAdapterFileList::ResetNewNames() {
    if (busy())
        return;
    for (FileEntry& entry : m_entries)
        entry.newName.assign(entry.oldName);
}

void CAdapterFileList::ResetNewExts() {
    if (busy())
        return;
    for (FileEntry& entry : m_entries)
        entry.newExt.assign(entry.oldExt);
}

void CAdapterFileList::ApplyNameTemplate(std::wstring_view prefix, std::wstring_view mainName,
                                         std::wstring_view digits, std::wstring_view suffix) {
    if (busy())
        return;
    SequenceNumber number(digits);
    std::wstring& head = m_scratch;
    head.assign(prefix).append(mainName);
    for (FileEntry& entry : m_entries) {
        entry.newName.assign(head).append(number.text()).append(suffix);
        number.advance();
    }
}

void CAdapterFileList::SetNewExts(std::wstring_view text) {
    if (busy())
        return;
    for (FileEntry& entry : m_entries)
        entry.newExt.assign(1, L'.').append(text);
}

void CAdapterFileList::ReplaceInNames(std::wstring_view find, std::wstring_view replacement) {
    if (busy() || find.empty())
        return;
    for (FileEntry& entry : m_entries)
        ReplaceAll(entry.newName, find, replacement, m_scratch);
}

void CAdapterFileList::ReplaceInExts(std::wstring_view find, std::wstring_view replacement) {
    if (busy() || find.empty())
        return;
    for (FileEntry& entry : m_entries)
        ReplaceAll(entry.newExt, find, replacement, m_scratch);
}

void CAdapterFileList::InsertIntoNames(std::wstring_view text, std::wstring_view positionText) {
    if (busy())
        return;
    const std::optional<size_t> index = InsertIndex(positionText);
    if (!index || text.empty())
        return;
    for (FileEntry& entry : m_entries)
        entry.newName.insert(std::min(*index, entry.newName.size()), text);
}

void CAdapterFileList::ConvertCase(CaseMode mode, CaseTarget target) {
    if (busy() || mode == CaseMode::None)
        return;
    const CaseConversion conversion(mode, target);
    for (FileEntry& entry : m_entries)
        conversion.apply(entry);
}

void CAdapterFileList::FinishPreview() {
    if (!busy()) {
        for (FileEntry& entry : m_entries) {
            TrimTrailingSpaces(entry.newName);
            TrimTrailingSpaces(entry.newExt);
        }
        checkConflicts();
    }
    NotifyChanged();
}

void CAdapterFileList::applyRules(const RuleSet& rules) {
    if (busy()) {
        NotifyChanged();
        return;
    }
    // The steps of the operation, as flags; each entry then goes through all of them at once,
    // which touches its memory once instead of once per step.
    using Op = RenameOperation;
    const Op op = rules.operation;
    const bool templateName = op == Op::NameTemplate || op == Op::TemplateAndExtension;
    const bool setExt = op == Op::NewExtension || op == Op::TemplateAndExtension;
    const bool findSomething = !rules.topText.empty();
    const bool replaceName = findSomething && (op == Op::ReplaceInName || op == Op::ReplaceInBoth);
    const bool replaceExt =
        findSomething && (op == Op::ReplaceInExtension || op == Op::ReplaceInBoth);
    std::optional<size_t> insertIndex;
    if (findSomething && op == Op::InsertAtHead)
        insertIndex = InsertIndex(kHeadPosition);
    else if (findSomething && op == Op::InsertAtTail)
        insertIndex = InsertIndex(kTailPosition);
    else if (findSomething && op == Op::InsertAtPosition)
        insertIndex = InsertIndex(rules.bottomText);

    SequenceNumber number(templateName ? rules.digits : std::wstring_view(L"1"));
    const std::wstring head = rules.prefix + rules.mainName;
    const std::wstring extension = L"." + rules.newExtText;
    const CaseConversion caseConversion(rules.caseMode, CaseTargetOf(op));
    const size_t count = m_entries.size();
    // The conflict check judges each entry right after its new name, while its texts are in
    // cache, and finishes after the loop.
    const bool checking = m_checkConflicts;
    if (checking)
        m_conflicts.begin(m_entries);
    for (size_t i = 0; i < count; ++i) {
        // The texts of an entry live apart from it and from each other; asking for those of a
        // later entry now lets their cache misses overlap with the work on this one.
        if (i + kPrefetchDistance < count) {
            const FileEntry& later = m_entries[i + kPrefetchDistance];
            __builtin_prefetch(later.oldName.data());
            __builtin_prefetch(later.newName.data(), 1);
            __builtin_prefetch(later.oldExt.data());
            __builtin_prefetch(later.newExt.data(), 1);
        }
        FileEntry& entry = m_entries[i];
        if (templateName) {
            entry.newName.assign(head).append(number.text()).append(rules.suffix);
            number.advance();
        } else {
            entry.newName.assign(entry.oldName);
        }
        if (setExt)
            entry.newExt.assign(extension);
        else
            entry.newExt.assign(entry.oldExt);
        if (replaceName)
            ReplaceAll(entry.newName, rules.topText, rules.bottomText, m_scratch);
        if (replaceExt)
            ReplaceAll(entry.newExt, rules.topText, rules.bottomText, m_scratch);
        if (insertIndex)
            entry.newName.insert(std::min(*insertIndex, entry.newName.size()), rules.topText);
        caseConversion.apply(entry);
        TrimTrailingSpaces(entry.newName);
        TrimTrailingSpaces(entry.newExt);
        if (checking)
            m_conflicts.judge(m_entries, i);
    }
    if (checking)
        m_conflictCount = m_conflicts.finish(m_entries);
    NotifyChanged();
}

}  // namespace qm
