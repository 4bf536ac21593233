// The preview steps of CAdapterFileList: each makes one pass over the entries and reuses the
// strings' storage, so that a refresh after a keystroke allocates next to nothing.

#include <algorithm>

#include "engine/adapter_file_list.h"
#include "platform/text_case.h"

namespace qm {

namespace {

// The widest sequence number built. Wider numbers only make names that no file system takes
// (they fail at rename time as too long), and an unbounded width could exhaust memory.
constexpr int kMaxSequenceWidth = 256;

// Replaces every occurrence of find in text, left to right without overlaps, building the
// result in scratch. find is not empty.
void replaceAll(std::wstring& text, std::wstring_view find, std::wstring_view replacement,
                std::wstring& scratch) {
    size_t at = text.find(find);
    if (at == std::wstring::npos)
        return;
    scratch.clear();
    size_t from = 0;
    while (at != std::wstring::npos) {
        scratch.append(text, from, at - from);
        scratch.append(replacement);
        from = at + find.size();
        at = text.find(find, from);
    }
    scratch.append(text, from, std::wstring::npos);
    text.swap(scratch);
}

// Adds one to a decimal number held as text, growing it by a digit when it overflows.
void increment(std::wstring& number) {
    for (size_t i = number.size(); i-- > 0;) {
        if (number[i] != L'9') {
            ++number[i];
            return;
        }
        number[i] = L'0';
    }
    number.insert(number.begin(), L'1');
}

void trimTrailingSpaces(std::wstring& text) {
    const size_t end = text.find_last_not_of(L' ');
    text.resize(end == std::wstring::npos ? 0 : end + 1);
}

bool isLower(wchar_t c) {
    return c >= L'a' && c <= L'z';
}
bool isUpper(wchar_t c) {
    return c >= L'A' && c <= L'Z';
}

// FirstUpper and FirstLower: only a-z and A-Z change, at the given position.
void convertFirst(std::wstring& text, size_t position, bool toUpper) {
    if (position >= text.size())
        return;
    wchar_t& c = text[position];
    if (toUpper && isLower(c))
        c = static_cast<wchar_t>(c - L'a' + L'A');
    else if (!toUpper && isUpper(c))
        c = static_cast<wchar_t>(c - L'A' + L'a');
}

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
    const int width = std::clamp(ParseLeadingInteger(digits), 1, kMaxSequenceWidth);
    // The number field is built once, zero-filled to the width, and counted up in place; it
    // grows by itself once the count no longer fits the width.
    std::wstring number(static_cast<size_t>(width), L'0');
    std::wstring& head = m_scratch;
    head.assign(prefix).append(mainName);
    for (FileEntry& entry : m_entries) {
        entry.newName.assign(head).append(number).append(suffix);
        increment(number);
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
        replaceAll(entry.newName, find, replacement, m_scratch);
}

void CAdapterFileList::ReplaceInExts(std::wstring_view find, std::wstring_view replacement) {
    if (busy() || find.empty())
        return;
    for (FileEntry& entry : m_entries)
        replaceAll(entry.newExt, find, replacement, m_scratch);
}

void CAdapterFileList::InsertIntoNames(std::wstring_view text, std::wstring_view positionText) {
    if (busy())
        return;
    const int position = ParseLeadingInteger(positionText);
    if (position == 0 || text.empty())
        return;
    const size_t index = static_cast<size_t>(std::max(position - 1, 0));
    for (FileEntry& entry : m_entries)
        entry.newName.insert(std::min(index, entry.newName.size()), text);
}

void CAdapterFileList::ConvertCase(CaseMode mode, CaseTarget target) {
    if (busy() || mode == CaseMode::None)
        return;
    const bool names = target == CaseTarget::Name || target == CaseTarget::Both;
    const bool exts = target == CaseTarget::Extension || target == CaseTarget::Both;
    if (mode == CaseMode::AllUpper || mode == CaseMode::AllLower) {
        const CaseMapper mapper(mode == CaseMode::AllUpper ? CaseMapper::Direction::Upper
                                                           : CaseMapper::Direction::Lower);
        for (FileEntry& entry : m_entries) {
            if (names)
                mapper.apply(entry.newName);
            if (exts)
                mapper.apply(entry.newExt);
        }
        return;
    }
    const bool toUpper = mode == CaseMode::FirstUpper;
    for (FileEntry& entry : m_entries) {
        if (names)
            convertFirst(entry.newName, 0, toUpper);
        // The extension's first letter follows its leading dot.
        if (exts)
            convertFirst(entry.newExt, 1, toUpper);
    }
}

void CAdapterFileList::FinishPreview() {
    if (!busy()) {
        for (FileEntry& entry : m_entries) {
            trimTrailingSpaces(entry.newName);
            trimTrailingSpaces(entry.newExt);
        }
    }
    NotifyChanged();
}

}  // namespace qm
