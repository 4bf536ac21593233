/*
 * Builds the text pieces a preview makes names from: a zero-padded sequence number that counts on
 * by incrementing its own digits, a search text kept as file-name bytes, and byte-level
 * replacement that only matches on character boundaries. It also covers insert positions counted
 * in characters, trimming of trailing spaces, and case conversion of a name and its extension.
 * Replacement, insertion and first-letter case all step over multi-byte characters through
 * DecodeFileNameChar, so no offset splits a character.
 */
#include "engine/preview_text.h"

#include <algorithm>
#include <charconv>

#include "engine/text_transform.h"
#include "platform/file_name_text.h"

namespace qm {

namespace {

// FirstUpper and FirstLower: only a-z and A-Z change, in the character at the given index.
void convertFirst(std::string& text, size_t index, bool toUpper) {
    const size_t at = ByteOffsetOfCharacter(text, index);
    // ByteOffsetOfCharacter stops at text.size(), so an index past the last character leaves the
    // text unchanged.
    if (at >= text.size())
        return;
    char& c = text[at];
    if (toUpper && c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    else if (!toUpper && c >= 'A' && c <= 'Z')
        c = static_cast<char>(c - 'A' + 'a');
}

// Whether a character of text begins at byte at: no valid sequence that begins before it
// reaches past it. (A byte that begins a valid sequence is never inside another one, so each
// such byte is itself where a character begins.)
bool beginsCharacter(std::string_view text, size_t at) {
    if (at == 0 || at >= text.size())
        return true;
    // Only sequences starting up to three bytes back are checked; bytes below 0xC2 cannot begin a
    // multi-byte UTF-8 sequence and are skipped.
    const size_t from = at >= 3 ? at - 3 : 0;
    for (size_t s = from; s < at; ++s) {
        if (static_cast<uint8_t>(text[s]) < 0xC2)
            continue;
        size_t length = 1;
        DecodeFileNameChar(text, s, length);
        if (s + length > at)
            return false;
    }
    return true;
}

}  // namespace

// The width is the leading integer of digits, clamped to at least 1; digits "3" with first 7 gives
// "007".
SequenceNumber::SequenceNumber(std::wstring_view digits, size_t first)
    : m_width(static_cast<size_t>(std::clamp(ParseLeadingInteger(digits), 1, kMaxSequenceWidth))) {
    set(first);
}

void SequenceNumber::set(uint64_t value) {
    char digits[24];
    const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    const size_t length = static_cast<size_t>(end - digits);
    // A value wider than the width is written in full: width 2, value 123 gives "123".
    if (length >= m_width) {
        m_text.assign(digits, length);
    } else {
        m_text.assign(m_width - length, '0');
        m_text.append(digits, length);
    }
}

void SequenceNumber::advance() {
    // Increments the decimal text in place with carry, keeping its padding: "099" becomes "100",
    // and "99" wraps to "00" and then gets a leading 1, giving "100".
    for (size_t i = m_text.size(); i-- > 0;) {
        if (m_text[i] != '9') {
            ++m_text[i];
            return;
        }
        m_text[i] = '0';
    }
    m_text.insert(m_text.begin(), '1');
}

FindText::FindText(std::wstring_view text) {
    // A text that cannot be encoded, or whose bytes do not decode back to the same text, leaves
    // the bytes empty.
    if (!AppendWideAsFileName(text, m_bytes) || FileNameToWide(m_bytes) != text)
        m_bytes.clear();
}

void ReplaceAll(std::string& text, const FindText& find, std::string_view replacement,
                std::string& scratch) {
    const std::string& bytes = find.bytes();
    const auto next = [&](size_t from) {
        // A hit that starts or ends inside a multi-byte character is rejected, and the search
        // resumes one byte later, so a later hit on a boundary is still found.
        for (size_t at = text.find(bytes, from); at != std::string::npos;
             at = text.find(bytes, at + 1)) {
            if (beginsCharacter(text, at) && beginsCharacter(text, at + bytes.size()))
                return at;
        }
        return std::string::npos;
    };
    size_t at = next(0);
    // With no match, neither text nor scratch is touched; otherwise the result is built in scratch
    // and swapped in, so text's old buffer becomes the next scratch.
    if (at == std::string::npos)
        return;
    scratch.clear();
    size_t from = 0;
    while (at != std::string::npos) {
        scratch.append(text, from, at - from);
        scratch.append(replacement);
        from = at + bytes.size();
        at = next(from);
    }
    scratch.append(text, from, std::string::npos);
    text.swap(scratch);
}

std::optional<size_t> InsertIndex(std::wstring_view positionText) {
    const int position = ParseLeadingInteger(positionText);
    // Position 0 means no insertion; position 1 maps to index 0, before the first character.
    if (position == 0)
        return std::nullopt;
    // Every position before the first character means the head; comparing first keeps
    // INT_MIN - 1 from ever being computed.
    return position < 1 ? size_t{0} : static_cast<size_t>(position) - 1;
}

size_t ByteOffsetOfCharacter(std::string_view text, size_t index) {
    size_t at = 0;
    // ASCII bytes advance by one and other bytes by their decoded length.
    for (size_t n = 0; n < index && at < text.size(); ++n) {
        if (static_cast<uint8_t>(text[at]) < 0x80) {
            ++at;
            continue;
        }
        size_t length = 1;
        DecodeFileNameChar(text, at, length);
        at += length;
    }
    return std::min(at, text.size());
}

void TrimTrailingSpaces(std::string& text) {
    const size_t end = text.find_last_not_of(' ');
    // A text of spaces only becomes empty.
    text.resize(end == std::string::npos ? 0 : end + 1);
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

void CaseConversion::apply(std::string& name, std::string& ext, std::string& scratch) const {
    if (m_mode == CaseMode::None)
        return;
    if (m_mapper) {
        if (m_names)
            m_mapper->apply(name, scratch);
        if (m_exts)
            m_mapper->apply(ext, scratch);
        return;
    }
    if (m_mode == CaseMode::Title) {
        if (m_names)
            TitleCase(name);
        if (m_exts)
            TitleCase(ext);
        return;
    }
    // Any remaining mode lowers the first letter; only FirstUpper raises it.
    const bool toUpper = m_mode == CaseMode::FirstUpper;
    if (m_names)
        convertFirst(name, 0, toUpper);
    // The extension's first letter follows its leading dot.
    if (m_exts)
        convertFirst(ext, 1, toUpper);
}

}  // namespace qm
