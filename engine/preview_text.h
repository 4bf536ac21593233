#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/file_entry.h"
#include "engine/rule_set.h"
#include "platform/text_case.h"

// The text edits of the preview, one text at a time. The preview steps of CAdapterFileList
// apply each of them to every entry; the whole preview applies them all to each entry in turn.

namespace qm {

// The widest sequence number built. Wider numbers only make names that no file system takes
// (they fail at rename time as too long), and an unbounded width could exhaust memory.
inline constexpr int kMaxSequenceWidth = 256;

// The sequence number of the name template: counts from 0, zero-filled to the width read from
// digits (at least 1, at most kMaxSequenceWidth); a count too large for the width is written in
// full. The field is built once and counted up in place.
class SequenceNumber {
public:
    explicit SequenceNumber(std::wstring_view digits) : SequenceNumber(digits, 0) {}
    // Counting from first rather than 0: the number a part of the list begins with.
    SequenceNumber(std::wstring_view digits, size_t first);
    const std::wstring& text() const { return m_text; }
    void advance();

private:
    std::wstring m_text;
};

// Replaces every occurrence of find (not empty) in text, scanning left to right without
// overlaps; scratch is a work area.
void ReplaceAll(std::wstring& text, std::wstring_view find, std::wstring_view replacement,
                std::wstring& scratch);

// Where an insertion at the position read from positionText goes: the index before which it is
// inserted (clamped to the text later), or nothing for position 0.
std::optional<size_t> InsertIndex(std::wstring_view positionText);

void TrimTrailingSpaces(std::wstring& text);

// One case conversion: which texts it touches and how.
class CaseConversion {
public:
    CaseConversion(CaseMode mode, CaseTarget target);
    void apply(FileEntry& entry) const;

private:
    CaseMode m_mode;
    bool m_names;
    bool m_exts;
    std::optional<CaseMapper> m_mapper;  // for AllUpper and AllLower
};

}  // namespace qm
