#include "cli/list_order.h"

#include <algorithm>
#include <cwctype>
#include <vector>

#include "engine/refresh_preview.h"

namespace qm::cli {
namespace {

bool isDigit(wchar_t c) {
    return c >= L'0' && c <= L'9';
}

// Natural order: letters without regard to case, runs of digits by value, then the exact text
// so that the order is total.
int compareNatural(const std::wstring& a, const std::wstring& b) {
    size_t i = 0;
    size_t j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t endA = i;
            size_t endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            size_t startA = i;
            size_t startB = j;
            while (startA + 1 < endA && a[startA] == L'0')
                ++startA;
            while (startB + 1 < endB && b[startB] == L'0')
                ++startB;
            const size_t lengthA = endA - startA;
            const size_t lengthB = endB - startB;
            if (lengthA != lengthB)
                return lengthA < lengthB ? -1 : 1;
            const int digits = a.compare(startA, lengthA, b, startB, lengthB);
            if (digits != 0)
                return digits;
            i = endA;
            j = endB;
            continue;
        }
        const wint_t x = std::towlower(static_cast<wint_t>(a[i]));
        const wint_t y = std::towlower(static_cast<wint_t>(b[j]));
        if (x != y)
            return x < y ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b);
}

std::wstring nameOf(const FileEntry& entry) {
    return entry.oldExt == L"." ? entry.oldName : entry.oldName + entry.oldExt;
}

}  // namespace

void ApplyListOrder(CAdapterFileList& list, const std::string& order, const RuleSet& rules) {
    if (order != "name" && order != "path")
        return;
    struct Key {
        std::wstring first;
        std::wstring second;
        std::wstring path;
    };
    std::vector<Key> keys;
    keys.reserve(static_cast<size_t>(list.count()));
    for (int i = 0; i < list.count(); ++i) {
        const FileEntry& entry = list.entryAt(i);
        if (order == "name")
            keys.push_back({nameOf(entry), entry.folder, entry.fullPath});
        else
            keys.push_back({entry.folder, nameOf(entry), entry.fullPath});
    }
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
        const int first = compareNatural(a.first, b.first);
        return first != 0 ? first < 0 : compareNatural(a.second, b.second) < 0;
    });
    list.ClearEntries();
    for (Key& key : keys)
        list.AddEntry(std::move(key.path));
    SettleAddedEntries(list, rules);
}

}  // namespace qm::cli
