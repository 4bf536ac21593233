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
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        return static_cast<int>(-value);
    return value > INT_MAX ? INT_MAX : static_cast<int>(value);
}

}  // namespace qm
