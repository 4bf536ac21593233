// The preview steps of CAdapterFileList, each one pass over the entries, and the whole
// preview of a rule set in a single pass. Both reuse the strings' storage, so that a refresh
// after a keystroke allocates next to nothing.

#include "engine/adapter_file_list.h"
#include "engine/preview_text.h"
#include "engine/two_threads.h"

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

// What a preview of a rule set does to each entry, read from the rules once.
struct CAdapterFileList::PreviewSteps {
    explicit PreviewSteps(const RuleSet& rules)
        : rules(rules),
          templateName(rules.operation == RenameOperation::NameTemplate ||
                       rules.operation == RenameOperation::TemplateAndExtension),
          setExt(rules.operation == RenameOperation::NewExtension ||
                 rules.operation == RenameOperation::TemplateAndExtension),
          head(rules.prefix + rules.mainName),
          extension(L"." + rules.newExtText),
          caseConversion(rules.caseMode, CaseTargetOf(rules.operation)) {
        using Op = RenameOperation;
        const Op op = rules.operation;
        const bool findSomething = !rules.topText.empty();
        replaceName = findSomething && (op == Op::ReplaceInName || op == Op::ReplaceInBoth);
        replaceExt = findSomething && (op == Op::ReplaceInExtension || op == Op::ReplaceInBoth);
        if (findSomething && op == Op::InsertAtHead)
            insertIndex = InsertIndex(kHeadPosition);
        else if (findSomething && op == Op::InsertAtTail)
            insertIndex = InsertIndex(kTailPosition);
        else if (findSomething && op == Op::InsertAtPosition)
            insertIndex = InsertIndex(rules.bottomText);
    }

    const RuleSet& rules;
    const bool templateName;
    const bool setExt;
    bool replaceName = false;
    bool replaceExt = false;
    std::optional<size_t> insertIndex;
    const std::wstring head;
    const std::wstring extension;
    const CaseConversion caseConversion;
};

void CAdapterFileList::applyRules(const RuleSet& rules) {
    if (busy()) {
        NotifyChanged();
        return;
    }
    // The steps of the operation, as flags; each entry then goes through all of them at once,
    // which touches its memory once instead of once per step.
    const PreviewSteps steps(rules);
    const size_t count = m_entries.size();
    // The conflict check judges each entry right after its new name, while its texts are in
    // cache, and finishes after the loop.
    const bool checking = m_checkConflicts;
    if (checking)
        m_conflicts.begin(m_entries);
    // The entries share nothing but the rules: a large list is previewed in two halves, one on
    // a second thread, the second half counting on from where the first ends.
    PartsMeeting meeting;
    RunInTwoParts(count >= m_previewSplitFrom, [&](size_t part, size_t parts) {
        previewPart(steps, count * part / parts, count * (part + 1) / parts, part, checking);
        if (checking) {
            // The look-ups compare targets of both parts: they begin once both are built.
            meeting.arriveAndWait(parts);
            m_conflicts.lookUp(m_entries, part, parts);
        }
    });
    if (checking)
        m_conflictCount = m_conflicts.finish(m_entries);
    NotifyChanged();
}

void CAdapterFileList::previewPart(const PreviewSteps& steps, size_t begin, size_t end, size_t part,
                                   bool checking) {
    const RuleSet& rules = steps.rules;
    std::wstring& scratch = part == 0 ? m_scratch : m_secondScratch;
    SequenceNumber number(steps.templateName ? rules.digits : std::wstring_view(L"1"), begin);
    for (size_t i = begin; i < end; ++i) {
        // The texts of an entry live apart from it and from each other; asking for those of a
        // later entry now lets their cache misses overlap with the work on this one.
        if (i + kPrefetchDistance < end) {
            const FileEntry& later = m_entries[i + kPrefetchDistance];
            __builtin_prefetch(later.oldName.data());
            __builtin_prefetch(later.newName.data(), 1);
            __builtin_prefetch(later.oldExt.data());
            __builtin_prefetch(later.newExt.data(), 1);
        }
        FileEntry& entry = m_entries[i];
        if (steps.templateName) {
            entry.newName.assign(steps.head).append(number.text()).append(rules.suffix);
            number.advance();
        } else {
            entry.newName.assign(entry.oldName);
        }
        if (steps.setExt)
            entry.newExt.assign(steps.extension);
        else
            entry.newExt.assign(entry.oldExt);
        if (steps.replaceName)
            ReplaceAll(entry.newName, rules.topText, rules.bottomText, scratch);
        if (steps.replaceExt)
            ReplaceAll(entry.newExt, rules.topText, rules.bottomText, scratch);
        if (steps.insertIndex)
            entry.newName.insert(std::min(*steps.insertIndex, entry.newName.size()), rules.topText);
        steps.caseConversion.apply(entry);
        TrimTrailingSpaces(entry.newName);
        TrimTrailingSpaces(entry.newExt);
        if (checking)
            m_conflicts.judge(m_entries, i, part);
    }
}

}  // namespace qm
