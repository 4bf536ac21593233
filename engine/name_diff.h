#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace qm {

// One run of a new name that is not carried over from its old name: [begin, end) counted three
// ways, for whoever draws it (bytes for a terminal, code points for people, UTF-16 units for a
// Qt string made from the name).
struct ChangedSpan {
    uint32_t byteBegin = 0;
    uint32_t byteEnd = 0;
    uint32_t charBegin = 0;  // code points; a byte that is not UTF-8 counts as one
    uint32_t charEnd = 0;
    uint32_t utf16Begin = 0;
    uint32_t utf16End = 0;

    bool operator==(const ChangedSpan&) const = default;
};

// Beyond this many cells (old middle × new middle, in characters) the middle is not compared
// character by character and is marked whole: a 255-character name costs a few microseconds.
inline constexpr size_t kNameDiffCells = 4096;

// The runs of newName (file-name bytes, as the list keeps them) that differ from oldName: the
// common start and end are kept, and between them the characters of the longest common
// subsequence; every other character of the new name is marked. A change of case is a change.
// Runs never split a character nor a combining mark, a variation selector, a joined emoji or
// a flag from what it belongs to. Text only taken out of the old name leaves nothing to mark
// in the new one (the row still differs, and shows the shorter name). Empty for equal names.
// Meant for the rows shown or printed, one name at a time.
std::vector<ChangedSpan> ChangedSpans(std::string_view oldName, std::string_view newName);

}  // namespace qm
