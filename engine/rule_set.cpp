/*
 * Turns a rule set's typed texts into values by C-locale rules, whatever the process locale,
 * clamping or rejecting numbers out of range.
 */
#include "engine/rule_set.h"

#include <climits>

namespace qm {

CaseTarget CaseTargetOf(RenameOperation operation) {
    switch (operation) {
        case RenameOperation::NewExtension:
        case RenameOperation::ReplaceInExtension:
            return CaseTarget::Extension;
        case RenameOperation::TemplateAndExtension:
        case RenameOperation::ReplaceInBoth:
            return CaseTarget::Both;
        // NameTemplate, ReplaceInName and the three inserts touch the name only.
        default:
            return CaseTarget::Name;
    }
}

bool IsCBlank(wchar_t c) {
    // The "C" locale's white space, whatever the process's locale says: a number typed into a
    // field must read the same on every machine.
    return c == L' ' || (c >= L'\t' && c <= L'\r');
}

int ParseLeadingInteger(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsCBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = value * 10 + (text[i] - L'0');
        // Clamping at INT_MAX + 1 keeps the accumulator from overflowing on long digit runs yet
        // lets "-2147483648" give INT_MIN, while "2147483648" becomes INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

namespace {

// A numbering field: empty means fallback; digits only, from least to kMaxNumberingValue.
bool readNumberField(std::wstring_view text, uint64_t fallback, uint64_t least, uint64_t& value) {
    while (!text.empty() && IsCBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsCBlank(text.back()))
        text.remove_suffix(1);
    if (text.empty()) {
        value = fallback;
        return true;
    }
    uint64_t read = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9')
            return false;
        read = read * 10 + static_cast<uint64_t>(c - L'0');
        // Checked after each digit, so read is at most 999,999,999 before the next multiply and
        // can never overflow.
        if (read > kMaxNumberingValue)
            return false;
    }
    if (read < least)
        return false;
    value = read;
    return true;
}

}  // namespace

NumberingError ReadNumbering(const RuleSet& rules, Numbering& numbering) {
    // Read into a local and copied only when both fields parse, so an error leaves numbering as it
    // was; start " 5 " and step "" give 5 and 1.
    Numbering read;
    if (!readNumberField(rules.start, 0, 0, read.start))
        return NumberingError::Start;
    if (!readNumberField(rules.step, 1, 1, read.step))
        return NumberingError::Step;
    read.perFolder = rules.perFolder;
    numbering = read;
    return NumberingError::None;
}

}  // namespace qm
