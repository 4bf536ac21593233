#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// The nine rules.
enum class RenameOperation {
    NameTemplate,          // prefix, main name, sequence number, suffix
    NewExtension,          // a new extension
    TemplateAndExtension,  // both of the above
    ReplaceInName,         // find and replace in the name
    ReplaceInExtension,    // find and replace in the extension
    ReplaceInBoth,         // find and replace in the name and in the extension
    InsertAtHead,          // insert before the name
    InsertAtTail,          // insert after the name
    InsertAtPosition,      // insert at a typed position
};

// The case conversion applied after the rule.
enum class CaseMode {
    None = 0,
    AllUpper = 1,
    AllLower = 2,
    FirstUpper = 3,
    FirstLower = 4,
    Title = 5,  // the first letter of every word upper, the rest lower (ICU's title casing)
};

// The character conversion applied after the rule, to the texts the case touches, before the
// case (engine/text_transform.*).
enum class CharConversion {
    None = 0,
    Pinyin = 1,        // each Han character its toneless pinyin syllable, first letter capital
    Traditional = 2,   // simplified Chinese to traditional
    Simplified = 3,    // traditional Chinese to simplified
    Halfwidth = 4,     // full-width forms to half-width
    StripAccents = 5,  // combining marks removed (é → e)
};

// Which texts a case conversion touches.
enum class CaseTarget { Name = 1, Extension = 2, Both = 3 };

// The rules of one preview.
struct RuleSet {
    RenameOperation operation = RenameOperation::NameTemplate;
    // The template's pieces: prefix, main name, sequence number of digits wide, suffix.
    std::wstring prefix;
    std::wstring mainName;
    std::wstring digits = L"1";  // width of the sequence number
    std::wstring suffix;
    std::wstring newExtText;  // new extension without its dot
    std::wstring topText;     // text to find, or text to insert
    std::wstring bottomText;  // replacement, or insert position
    CaseMode caseMode = CaseMode::None;
    bool replaceMode = true;  // the find texts replace (false: they insert)
    bool regex = false;       // topText is a regular expression, bottomText its replacement
    std::wstring start;       // the template's first sequence number ("" is 0)
    std::wstring step;        // what each sequence number adds ("" is 1)
    bool perFolder = false;   // each folder's files are numbered from start anew
    CharConversion conversion = CharConversion::None;
};

// The texts the case conversion of an operation touches.
CaseTarget CaseTargetOf(RenameOperation operation);

// True for the "C" locale's blanks: space, \t, \n, \v, \f and \r. Other Unicode spaces
// (U+3000, U+2000 to U+200A) are not blanks, in any locale.
bool IsCBlank(wchar_t c);

// Reads text as a decimal integer the way the C library's atoi does in the "C" locale: leading
// blanks (IsCBlank), an optional sign, then digits up to the first other character; no digits
// give 0. Values beyond the 32-bit range are clamped to it.
int ParseLeadingInteger(std::wstring_view text);

// How the template's sequence numbers count, read from RuleSet::start, step and perFolder.
struct Numbering {
    uint64_t start = 0;
    uint64_t step = 1;
    bool perFolder = false;
};

// The largest start and step taken: with up to 2^32 entries a number stays within 64 bits.
inline constexpr uint64_t kMaxNumberingValue = 999'999'999;

// Which numbering field cannot be read: a start from 0 and a step from 1 up to
// kMaxNumberingValue, written in decimal digits (blanks around them allowed).
enum class NumberingError { None, Start, Step };

// Reads the numbering of rules into numbering; on an error numbering keeps what it held.
NumberingError ReadNumbering(const RuleSet& rules, Numbering& numbering);

}  // namespace qm
