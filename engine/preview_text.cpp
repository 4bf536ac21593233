#include "engine/preview_text.h"

#include <algorithm>

namespace qm {

namespace {

// FirstUpper and FirstLower: only a-z and A-Z change, at the given position.
void convertFirst(std::wstring& text, size_t position, bool toUpper) {
    if (position >= text.size())
        return;
    wchar_t& c = text[position];
    if (toUpper && c >= L'a' && c <= L'z')
        c = static_cast<wchar_t>(c - L'a' + L'A');
    else if (!toUpper && c >= L'A' && c <= L'Z')
        c = static_cast<wchar_t>(c - L'A' + L'a');
}

}  // namespace

SequenceNumber::SequenceNumber(std::wstring_view digits, size_t first)
    : m_text(static_cast<size_t>(std::clamp(ParseLeadingInteger(digits), 1, kMaxSequenceWidth)),
             L'0') {
    const std::wstring number = std::to_wstring(first);
    if (number.size() > m_text.size())
        m_text = number;
    else
        m_text.replace(m_text.size() - number.size(), number.size(), number);
}

void SequenceNumber::advance() {
    for (size_t i = m_text.size(); i-- > 0;) {
        if (m_text[i] != L'9') {
            ++m_text[i];
            return;
        }
        m_text[i] = L'0';
    }
    m_text.insert(m_text.begin(), L'1');
}

void ReplaceAll(std::wstring& text, std::wstring_view find, std::wstring_view replacement,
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
    // Copied rather than swapped, so that every text keeps its own storage from refresh to
    // refresh.
    text.assign(scratch);
}

std::optional<size_t> InsertIndex(std::wstring_view positionText) {
    const int position = ParseLeadingInteger(positionText);
    if (position == 0)
        return std::nullopt;
    // Every position before the first character means the head; comparing first keeps
    // INT_MIN - 1 from ever being computed.
    return position < 1 ? size_t{0} : static_cast<size_t>(position) - 1;
}

void TrimTrailingSpaces(std::wstring& text) {
    const size_t end = text.find_last_not_of(L' ');
    text.resize(end == std::wstring::npos ? 0 : end + 1);
}

CaseConversion::CaseConversion(CaseMode mode, CaseTarget target)
    : m_mode(mode),
      m_names(target == CaseTarget::Name || target == CaseTarget::Both),
      m_exts(target == CaseTarget::Extension || target == CaseTarget::Both) {
    if (mode == CaseMode::AllUpper)
        m_mapper.emplace(CaseMapper::Direction::Upper);
    else if (mode == CaseMode::AllLower)
        m_mapper.emplace(CaseMapper::Direction::Lower);
}

void CaseConversion::apply(FileEntry& entry) const {
    if (m_mode == CaseMode::None)
        return;
    if (m_mapper) {
        if (m_names)
            m_mapper->apply(entry.newName);
        if (m_exts)
            m_mapper->apply(entry.newExt);
        return;
    }
    const bool toUpper = m_mode == CaseMode::FirstUpper;
    if (m_names)
        convertFirst(entry.newName, 0, toUpper);
    // The extension's first letter follows its leading dot.
    if (m_exts)
        convertFirst(entry.newExt, 1, toUpper);
}

}  // namespace qm
