#include "engine/name_diff.h"

#include <algorithm>

#include "platform/file_name_text.h"

namespace qm {
namespace {

// A character that belongs to the one before it when a name is shown: combining marks,
// variation selectors, emoji skin tones, tags, and the zero width joiner. A cheap stand-in for
// grapheme clusters that covers accents, emoji sequences and CJK ideographic variants.
bool Extends(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200D ||
           (c >= 0x3099 && c <= 0x309A) || (c >= 0x1F3FB && c <= 0x1F3FF) ||
           (c >= 0xE0020 && c <= 0xE007F) || (c >= 0xE0100 && c <= 0xE01EF);
}

bool RegionalIndicator(char32_t c) {
    return c >= 0x1F1E6 && c <= 0x1F1FF;
}

// Where a cluster of characters starts, in the three measures.
struct Mark {
    uint32_t byte = 0;
    uint32_t chars = 0;
    uint32_t utf16 = 0;
};

// The clusters of name: marks[k] is where cluster k starts; the last mark is the end.
void Clusters(std::string_view name, std::vector<Mark>& marks) {
    marks.clear();
    Mark at;
    char32_t previous = 0;
    bool oddIndicator = false;  // the cluster so far is a lone regional indicator
    for (size_t i = 0; i < name.size();) {
        size_t length = 1;
        const auto c = static_cast<char32_t>(DecodeFileNameChar(name, i, length));
        // An undecodable byte (U+DC80 + byte) stands alone.
        const bool escaped = c >= 0xDC80 && c <= 0xDCFF;
        const bool joins =
            !marks.empty() && !escaped &&
            (Extends(c) || previous == 0x200D || (oddIndicator && RegionalIndicator(c)));
        if (!joins) {
            marks.push_back(at);
            oddIndicator = RegionalIndicator(c);
        } else if (RegionalIndicator(c)) {
            oddIndicator = false;
        }
        previous = escaped ? 0 : c;
        i += length;
        at.byte = static_cast<uint32_t>(i);
        at.chars += 1;
        at.utf16 += c >= 0x10000 ? 2 : 1;
    }
    marks.push_back(at);
}

class Side {
public:
    Side(std::string_view name, std::vector<Mark>& marks) : m_name(name), m_marks(marks) {
        Clusters(name, m_marks);
    }
    size_t size() const { return m_marks.size() - 1; }
    std::string_view at(size_t k) const {
        return m_name.substr(m_marks[k].byte, m_marks[k + 1].byte - m_marks[k].byte);
    }
    const Mark& mark(size_t k) const { return m_marks[k]; }

private:
    std::string_view m_name;
    std::vector<Mark>& m_marks;
};

}  // namespace

std::vector<ChangedSpan> ChangedSpans(std::string_view oldName, std::string_view newName) {
    std::vector<ChangedSpan> spans;
    if (oldName == newName)
        return spans;
    // The buffers stay with the thread: a page of rows asks one name after another.
    thread_local std::vector<Mark> oldMarks;
    thread_local std::vector<Mark> newMarks;
    thread_local std::vector<uint16_t> table;
    thread_local std::vector<bool> changed;
    const Side before(oldName, oldMarks);
    const Side after(newName, newMarks);
    const size_t n = before.size();
    const size_t m = after.size();
    size_t head = 0;
    while (head < n && head < m && before.at(head) == after.at(head))
        ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && before.at(n - 1 - tail) == after.at(m - 1 - tail))
        ++tail;
    const size_t a = n - head - tail;  // the old middle
    const size_t b = m - head - tail;  // the new middle
    if (b == 0)
        return spans;
    changed.assign(b, true);
    if (a > 0 && a * b <= kNameDiffCells) {
        // Longest common subsequence of the middles, from their ends: table[i][j] holds the
        // length for old[i..] and new[j..].
        const size_t width = b + 1;
        table.assign((a + 1) * width, 0);
        for (size_t i = a; i-- > 0;) {
            for (size_t j = b; j-- > 0;) {
                table[i * width + j] =
                    before.at(head + i) == after.at(head + j)
                        ? static_cast<uint16_t>(table[(i + 1) * width + j + 1] + 1)
                        : std::max(table[(i + 1) * width + j], table[i * width + j + 1]);
            }
        }
        // Walk it from the start: an equal pair that keeps the length is kept; otherwise the
        // old character is passed over first, so that new text is marked as late as it can be.
        size_t i = 0;
        size_t j = 0;
        while (i < a && j < b) {
            if (before.at(head + i) == after.at(head + j) &&
                table[i * width + j] == table[(i + 1) * width + j + 1] + 1) {
                changed[j] = false;
                ++i;
                ++j;
            } else if (table[(i + 1) * width + j] >= table[i * width + j + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    for (size_t j = 0; j < b;) {
        if (!changed[j]) {
            ++j;
            continue;
        }
        size_t end = j + 1;
        while (end < b && changed[end])
            ++end;
        const Mark& from = after.mark(head + j);
        const Mark& to = after.mark(head + end);
        spans.push_back({from.byte, to.byte, from.chars, to.chars, from.utf16, to.utf16});
        j = end;
    }
    return spans;
}

}  // namespace qm
