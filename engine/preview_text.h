#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/regex_replace.h"
#include "engine/rule_set.h"
#include "platform/text_case.h"

// The text edits of the preview, one name at a time, on file-name bytes. Positions and
// lengths count characters as the names decode (an undecodable byte is one character), so
// that the bytes edited are those of the text the user sees edited.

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
    const std::string& text() const { return m_text; }
    void advance();
    // Makes the number value, zero-filled to the width.
    void set(uint64_t value);

private:
    std::string m_text;
    size_t m_width = 1;
};

// The sequence number of the entry that is the ordinal-th (from 0) counted: of the list, or
// of its folder when each folder is numbered anew.
inline uint64_t SequenceValue(const Numbering& numbering, uint64_t ordinal) {
    return numbering.start + numbering.step * ordinal;
}

// What kept the last preview from applying its rules to some names, or to all of them.
struct PreviewProblems {
    // The pattern or its replacement cannot be used: every name is left unchanged.
    RegexError regexError;
    // Names left unchanged because matching them reached PCRE2's match or depth limit (or
    // because so many names had reached it that the rest were not tried).
    size_t regexLimitNames = 0;
    // A numbering field cannot be read: every name is left unchanged.
    NumberingError numbering = NumberingError::None;
    // Which rule the errors above are of: 0 the panel's (the last), k the k-th step's.
    size_t step = 0;

    bool leaveAllUnchanged() const { return regexError.any() || numbering != NumberingError::None; }
};

// A text to find, as bytes: it matches a name only where the name's characters are its
// characters, never across a character's bytes.
class FindText {
public:
    explicit FindText(std::wstring_view text);
    // Nothing to find: an empty text, or one that no decoded name can hold (escaped bytes that
    // together would decode as a character).
    bool empty() const { return m_bytes.empty(); }
    const std::string& bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Replaces every occurrence of find (not empty) in text, scanning left to right without
// overlaps; scratch is a work area.
void ReplaceAll(std::string& text, const FindText& find, std::string_view replacement,
                std::string& scratch);

// Where an insertion at the position read from positionText goes: the index of the character
// before which it is inserted (clamped to the text later), or nothing for position 0.
std::optional<size_t> InsertIndex(std::wstring_view positionText);
// The byte offset of character index of text, or its size when it has fewer characters.
size_t ByteOffsetOfCharacter(std::string_view text, size_t index);

void TrimTrailingSpaces(std::string& text);

// One case conversion: which texts it touches and how.
class CaseConversion {
public:
    CaseConversion(CaseMode mode, CaseTarget target);
    // Converts a new name and a new extension; scratch is a work area.
    void apply(std::string& name, std::string& ext, std::string& scratch) const;

private:
    CaseMode m_mode;
    bool m_names;
    bool m_exts;
    std::optional<CaseMapper> m_mapper;  // for AllUpper and AllLower
};

}  // namespace qm
