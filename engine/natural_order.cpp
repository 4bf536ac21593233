#include "engine/natural_order.h"

#include <locale.h>
#include <wctype.h>

#include <algorithm>

#include "platform/file_name_text.h"

namespace qm {

namespace {

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// The lower-case form of c under C.UTF-8. Names are mostly ASCII, which needs no table.
wchar_t fold(wchar_t c) {
    if (static_cast<unsigned>(c) < 0x80)
        return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c + (L'a' - L'A')) : c;
    static const locale_t cUtf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (cUtf8 == static_cast<locale_t>(0))
        return c;
    return static_cast<wchar_t>(towlower_l(static_cast<wint_t>(c), cUtf8));
}

// The character at text[at] and how many units it takes. Bytes are decoded as UTF-8; wide
// text holds one code point per unit.
wchar_t charAt(std::string_view text, size_t at, size_t& length) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b < 0x80) {
        length = 1;
        return static_cast<wchar_t>(b);
    }
    return DecodeFileNameChar(text, at, length);
}

wchar_t charAt(std::wstring_view text, size_t at, size_t& length) {
    length = 1;
    return text[at];
}

// Where the digit run starting at text[at] has its first significant digit and where it ends.
// A run of zeros only has no significant digit (first == end).
template <class View>
void digitRun(View text, size_t at, size_t& first, size_t& end) {
    while (at < text.size() && text[at] == '0')
        ++at;
    first = at;
    while (at < text.size() && isDigit(static_cast<wchar_t>(text[at])))
        ++at;
    end = at;
}

// A byte that continues a UTF-8 sequence; wide text has none.
bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}
bool isContinuation(wchar_t) {
    return false;
}

// Where the comparison of a and b has to begin: names of one folder often share a long prefix,
// which is skipped byte for byte. The skip stops at the start of the character and of the digit
// run that the first difference falls into, so that both are still read whole.
template <class View>
size_t firstDifference(View a, View b) {
    const size_t limit = std::min(a.size(), b.size());
    size_t k = 0;
    while (k < limit && a[k] == b[k])
        ++k;
    while (k > 0 &&
           ((k < a.size() && isContinuation(a[k])) || (k < b.size() && isContinuation(b[k]))))
        --k;
    while (k > 0 && isDigit(static_cast<wchar_t>(a[k - 1])))
        --k;
    return k;
}

// The common case of names in one folder, decided at their first differing unit k without
// walking them again: two digits whose runs (which start together, the units before k being
// equal) have as many digits left, so equal lengths compare by their first differing digit;
// or two ASCII characters that are not digits and differ in more than case. Returns false
// when the general comparison must decide.
template <class View>
bool decidedAtFirstDifference(View a, View b, int& result) {
    const size_t limit = std::min(a.size(), b.size());
    size_t k = 0;
    while (k < limit && a[k] == b[k])
        ++k;
    if (k == limit)
        return false;
    const auto ca = static_cast<wchar_t>(a[k]);
    const auto cb = static_cast<wchar_t>(b[k]);
    if (isDigit(ca) && isDigit(cb)) {
        size_t endA = k;
        size_t endB = k;
        while (endA < a.size() && isDigit(static_cast<wchar_t>(a[endA])))
            ++endA;
        while (endB < b.size() && isDigit(static_cast<wchar_t>(b[endB])))
            ++endB;
        if (endA - k != endB - k)
            return false;
        result = ca < cb ? -1 : 1;
        return true;
    }
    if (isDigit(ca) || isDigit(cb) || static_cast<unsigned>(ca) >= 0x80 ||
        static_cast<unsigned>(cb) >= 0x80)
        return false;
    // A digit just before k would make this the end of a digit run in both names: equal runs.
    const wchar_t fa = fold(ca);
    const wchar_t fb = fold(cb);
    if (fa == fb)
        return false;
    result = fa < fb ? -1 : 1;
    return true;
}

// Everything but the final tie-break. ASCII digits are single units in both forms, so digit
// runs are read by index alike.
template <class View>
int comparePrimary(View a, View b, bool shortcut = true) {
    if (int decided = 0; shortcut && decidedAtFirstDifference(a, b, decided))
        return decided;
    size_t i = firstDifference(a, b);
    size_t j = i;
    while (i < a.size() && j < b.size()) {
        if (isDigit(static_cast<wchar_t>(a[i])) && isDigit(static_cast<wchar_t>(b[j]))) {
            size_t firstA = 0, endA = 0, firstB = 0, endB = 0;
            digitRun(a, i, firstA, endA);
            digitRun(b, j, firstB, endB);
            // Without leading zeros, the longer run holds the larger value.
            const size_t lengthA = endA - firstA;
            const size_t lengthB = endB - firstB;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            for (size_t k = 0; k < lengthA; ++k) {
                if (a[firstA + k] != b[firstB + k])
                    return a[firstA + k] < b[firstB + k] ? -1 : 1;
            }
            i = endA;
            j = endB;
            continue;
        }
        size_t lengthA = 0, lengthB = 0;
        wchar_t ca = charAt(a, i, lengthA);
        wchar_t cb = charAt(b, j, lengthB);
        if (ca != cb) {
            ca = fold(ca);
            cb = fold(cb);
            if (ca != cb)
                return static_cast<unsigned>(ca) < static_cast<unsigned>(cb) ? -1 : 1;
        }
        i += lengthA;
        j += lengthB;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

}  // namespace

int CompareNatural(std::string_view a, std::string_view b) {
    const int primary = comparePrimary(a, b);
    return primary != 0 ? primary : sign(a.compare(b));
}

int CompareNaturalInGeneral(std::string_view a, std::string_view b) {
    const int primary = comparePrimary(a, b, false);
    return primary != 0 ? primary : sign(a.compare(b));
}

int CompareNatural(std::wstring_view a, std::wstring_view b) {
    // Names equal at the first level first differ in an ASCII character (a leading zero) or in
    // the case of a letter; code point order and byte order agree on both, so comparing the
    // code points orders ties as their bytes would, escapes of undecodable bytes included.
    const int primary = comparePrimary(a, b);
    return primary != 0 ? primary : sign(a.compare(b));
}

}  // namespace qm
