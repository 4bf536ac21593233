#pragma once

#include <string_view>

namespace qm {

// The order in which a file manager shows names ("natural" order): letters compared without
// regard to case, a run of ASCII digits compared by its value (IMG_2 before IMG_10, "007"
// equal to "7" at this level), everything else by code point. Names still equal after that
// are ordered by their bytes, so the order is total and the same on every run: "007" comes
// before "7", "A" before "a".
//
// Both forms give the same order for a name and its wide form (FileNameToWide), undecodable
// bytes included: such a byte compares as its escape U+DC80 + byte, and the final tie-break
// compares the bytes the wide text stands for. Case folding uses the C.UTF-8 mapping, whatever
// the process's locale, so the order does not depend on the user's settings and is safe to
// compute on any thread.
//
// Returns a negative number when a comes first, 0 when the two are identical, a positive
// number when b comes first.
int CompareNatural(std::string_view a, std::string_view b);
int CompareNatural(std::wstring_view a, std::wstring_view b);

// CompareNatural without its shortcut for the common case (names decided at their first
// differing unit): the general comparison, which the shortcut must always agree with.
int CompareNaturalInGeneral(std::string_view a, std::string_view b);

inline bool NaturalLess(std::string_view a, std::string_view b) {
    return CompareNatural(a, b) < 0;
}
inline bool NaturalLess(std::wstring_view a, std::wstring_view b) {
    return CompareNatural(a, b) < 0;
}

}  // namespace qm
