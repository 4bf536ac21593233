// The one place the engine reaches ICU's collation.
#include "engine/collation.h"

#include <unicode/ucol.h>
#include <unicode/uset.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/natural_order.h"

namespace qm {

namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

struct SetCloser {
    void operator()(USet* set) const { uset_close(set); }
};
using SetPtr = std::unique_ptr<USet, SetCloser>;

// ICU's numeric collation reads at most this many significant digits as one number; a longer
// run is left to ICU.
constexpr size_t kLongestNumber = 254;

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isPrintableAscii(char c) {
    return c >= 0x20 && c <= 0x7E;
}

int sign(int value) {
    return (value > 0) - (value < 0);
}

CollatorPtr cloneOf(const UCollator* collator) {
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr copy(ucol_clone(collator, &status));
    return U_FAILURE(status) ? nullptr : std::move(copy);
}

int collateUtf8(const UCollator* collator, std::string_view a, std::string_view b) {
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size()), &status);
    return U_FAILURE(status) ? 0 : static_cast<int>(result);
}

// The locale of LC_COLLATE as ICU names it: "zh_CN.UTF-8@pinyin" → "zh_CN". Empty for the
// locales without a language.
std::string icuLocaleOf(std::string_view locale) {
    const size_t end = locale.find_first_of(".@");
    const std::string_view language = locale.substr(0, end);
    if (language.empty() || language == "C" || language == "POSIX")
        return {};
    return std::string(language);
}

}  // namespace

// How the collation orders names of printable ASCII, read from ICU once: each character's
// primary rank (digits share one, numbers then compare by value) and whether lower case comes
// before upper case where names differ only in case.
struct AsciiTable {
    bool usable = false;
    bool lowerFirst = true;
    std::array<uint16_t, 128> rank{};
};

struct NameCollation::Icu {
    CollatorPtr collator;
    AsciiTable ascii;
};

namespace {

bool asciiIn(const USet* set) {
    UErrorCode status = U_ZERO_ERROR;
    const int32_t items = uset_getItemCount(set);
    for (int32_t i = 0; i < items; ++i) {
        UChar32 start = 0;
        UChar32 end = 0;
        UChar text[64];
        status = U_ZERO_ERROR;
        const int32_t length = uset_getItem(set, i, &start, &end, text, 64, &status);
        if (U_FAILURE(status))
            return true;
        if (length == 0) {
            if (start <= 0x7E && end >= 0x20)
                return true;
            continue;
        }
        // A contraction or a context: it matters when it is made of ASCII alone.
        bool allAscii = true;
        for (int32_t k = 0; k < length; ++k)
            allAscii = allAscii && text[k] >= 0x20 && text[k] <= 0x7E;
        if (allAscii)
            return true;
    }
    return false;
}

// Reads the table from collator, or leaves it unusable where a table cannot stand for it.
AsciiTable readAsciiTable(const UCollator* collator) {
    AsciiTable table;
    UErrorCode status = U_ZERO_ERROR;
    SetPtr contractions(uset_openEmpty());
    SetPtr expansions(uset_openEmpty());
    ucol_getContractionsAndExpansions(collator, contractions.get(), expansions.get(), true,
                                      &status);
    if (U_FAILURE(status) || asciiIn(contractions.get()) || asciiIn(expansions.get()))
        return table;
    CollatorPtr primary = cloneOf(collator);
    CollatorPtr secondary = cloneOf(collator);
    if (!primary || !secondary)
        return table;
    ucol_setStrength(primary.get(), UCOL_PRIMARY);
    ucol_setStrength(secondary.get(), UCOL_SECONDARY);
    // '0' stands for every digit: a number's first weight is that of the digits' group.
    std::vector<char> chars;
    for (char c = 0x20; c <= 0x7E; ++c) {
        if (!isDigit(c) || c == '0')
            chars.push_back(c);
    }
    const auto primaryOrder = [&](char a, char b) {
        return collateUtf8(primary.get(), std::string_view(&a, 1), std::string_view(&b, 1));
    };
    for (const char c : chars) {
        if (collateUtf8(primary.get(), std::string_view(&c, 1), {}) == 0)
            return table;  // ignorable: a table of ranks cannot skip it
    }
    std::stable_sort(chars.begin(), chars.end(),
                     [&](char a, char b) { return primaryOrder(a, b) < 0; });
    uint16_t rank = 0;
    size_t group = 0;  // characters of the current rank
    int caseSign = 0;
    for (size_t i = 0; i < chars.size(); ++i) {
        if (i == 0 || primaryOrder(chars[i - 1], chars[i]) != 0) {
            ++rank;
            group = 1;
        } else {
            // Equal at the first level: only the two cases of one letter may be, equal at the
            // second level too, and all in the same order.
            const char a = chars[i - 1];
            const char b = chars[i];
            const char lower = static_cast<char>(a | 0x20);
            const char upper = static_cast<char>(lower & ~0x20);
            const bool casePair =
                ++group == 2 && (b | 0x20) == lower && lower >= 'a' && lower <= 'z' && a != b;
            if (!casePair ||
                collateUtf8(secondary.get(), std::string_view(&a, 1), std::string_view(&b, 1)) != 0)
                return table;
            const int order =
                collateUtf8(collator, std::string_view(&lower, 1), std::string_view(&upper, 1));
            if (order == 0 || (caseSign != 0 && order != caseSign))
                return table;
            caseSign = order;
        }
        table.rank[static_cast<unsigned char>(chars[i])] = rank;
    }
    for (char d = '1'; d <= '9'; ++d)
        table.rank[static_cast<unsigned char>(d)] = table.rank['0'];
    table.lowerFirst = caseSign <= 0;
    table.usable = true;
    return table;
}

// Whether the table may judge name: printable ASCII, no number longer than ICU reads whole.
bool fitsTable(std::string_view name) {
    size_t run = 0;
    bool significant = false;
    for (const char c : name) {
        if (!isPrintableAscii(c))
            return false;
        if (isDigit(c)) {
            significant = significant || c != '0';
            if (significant && ++run > kLongestNumber)
                return false;
        } else {
            run = 0;
            significant = false;
        }
    }
    return true;
}

// The end of the digit run at text[at], and where its significant digits begin.
void numberAt(std::string_view text, size_t at, size_t& first, size_t& end) {
    while (at < text.size() && text[at] == '0')
        ++at;
    first = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    end = at;
}

// The collation's order of two names that fit the table, as ICU gives it.
int compareByTable(const AsciiTable& table, std::string_view a, std::string_view b) {
    const size_t limit = std::min(a.size(), b.size());
    size_t k = 0;
    while (k < limit && a[k] == b[k])
        ++k;
    if (k == a.size() && k == b.size())
        return 0;
    // Equal bytes weigh alike; a number that the difference falls into is read whole.
    while (k > 0 && isDigit(a[k - 1]))
        --k;
    size_t i = k;
    size_t j = k;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            size_t firstA = 0, endA = 0, firstB = 0, endB = 0;
            numberAt(a, i, firstA, endA);
            numberAt(b, j, firstB, endB);
            if (endA - firstA != endB - firstB)
                return endA - firstA < endB - firstB ? -1 : 1;
            if (const int order =
                    a.substr(firstA, endA - firstA).compare(b.substr(firstB, endB - firstB));
                order != 0)
                return sign(order);
            i = endA;
            j = endB;
            continue;
        }
        const uint16_t ra = table.rank[static_cast<unsigned char>(a[i])];
        const uint16_t rb = table.rank[static_cast<unsigned char>(b[j])];
        if (ra != rb)
            return ra < rb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    // Equal at the first level: the first difference of case decides (numbers carry none).
    i = k;
    j = k;
    while (i < a.size()) {
        if (isDigit(a[i])) {
            size_t first = 0;
            numberAt(a, i, first, i);
            numberAt(b, j, first, j);
            continue;
        }
        if (a[i] != b[j]) {
            const bool aLower = a[i] >= 'a' && a[i] <= 'z';
            return aLower == table.lowerFirst ? -1 : 1;
        }
        ++i;
        ++j;
    }
    return 0;
}

// The sort key of name (UTF-8, undecodable bytes as U+FFFD), appended to keys without its
// terminating zero.
void appendSortKey(const UCollator* collator, std::string_view name, std::u16string& utf16,
                   std::string& keys) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    utf16.resize(name.size() + 1);
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, name.data(),
                         static_cast<int32_t>(name.size()), 0xFFFD, nullptr, &status);
    if (U_FAILURE(status))
        return;
    const size_t at = keys.size();
    keys.resize(at + name.size() * 4 + 16);
    auto* out = reinterpret_cast<uint8_t*>(keys.data() + at);
    int32_t size = ucol_getSortKey(collator, utf16.data(), length, out,
                                   static_cast<int32_t>(keys.size() - at));
    if (static_cast<size_t>(size) > keys.size() - at) {
        keys.resize(at + static_cast<size_t>(size));
        out = reinterpret_cast<uint8_t*>(keys.data() + at);
        size = ucol_getSortKey(collator, utf16.data(), length, out, size);
    }
    keys.resize(at + static_cast<size_t>(size > 0 ? size - 1 : 0));
}

}  // namespace

NameCollation::NameCollation(std::string_view locale) {
    const std::string icuLocale = icuLocaleOf(locale);
    if (icuLocale.empty())
        return;
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr collator(ucol_open(icuLocale.c_str(), &status));
    if (U_FAILURE(status) || !collator)
        return;
    ucol_setAttribute(collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_FAILURE(status))
        return;
    m_icu = std::make_unique<Icu>();
    m_icu->ascii = readAsciiTable(collator.get());
    m_icu->collator = std::move(collator);
}

NameCollation::~NameCollation() = default;

std::string NameCollation::UserCollateLocale() {
    for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return "C";
}

namespace {

std::atomic<const NameCollation*> g_user{nullptr};

}  // namespace

const NameCollation& NameCollation::ForUser() {
    static const NameCollation fromEnvironment(UserCollateLocale());
    const NameCollation* chosen = g_user.load(std::memory_order_acquire);
    return chosen != nullptr ? *chosen : fromEnvironment;
}

void NameCollation::SetUserLocale(std::string_view locale) {
    static std::mutex guard;
    static std::vector<std::unique_ptr<NameCollation>> kept;
    const std::lock_guard<std::mutex> lock(guard);
    kept.push_back(std::make_unique<NameCollation>(locale));
    g_user.store(kept.back().get(), std::memory_order_release);
}

bool NameCollation::hasAsciiTable() const {
    return m_icu != nullptr && m_icu->ascii.usable;
}

int NameCollation::compare(std::string_view a, std::string_view b) const {
    const CollatedNames names(*this, {a, b});
    return names.compare(0, 1);
}

CollatedNames::CollatedNames(const NameCollation& collation, std::vector<std::string_view> names)
    : m_collation(collation), m_names(std::move(names)) {
    if (collation.byCodePoint())
        return;
    m_mode = Mode::Table;
    if (collation.hasAsciiTable() && std::all_of(m_names.begin(), m_names.end(), fitsTable))
        return;
    // Keys for every name, so that each pair compares alike; built on a copy of the collator,
    // which a second thread may be using at the same time.
    m_mode = Mode::Keys;
    const CollatorPtr collator = cloneOf(collation.m_icu->collator.get());
    std::u16string utf16;
    m_keyEnd.reserve(m_names.size());
    for (const std::string_view name : m_names) {
        if (collator)
            appendSortKey(collator.get(), name, utf16, m_keys);
        m_keyEnd.push_back(static_cast<uint32_t>(m_keys.size()));
    }
}

CollatedNames::~CollatedNames() = default;

int CollatedNames::compare(size_t a, size_t b) const {
    int order = 0;
    switch (m_mode) {
        case Mode::CodePoint:
            return CompareNatural(m_names[a], m_names[b]);
        case Mode::Table:
            order = compareByTable(m_collation.m_icu->ascii, m_names[a], m_names[b]);
            break;
        case Mode::Keys: {
            const std::string_view keys(m_keys);
            const uint32_t startA = a == 0 ? 0 : m_keyEnd[a - 1];
            const uint32_t startB = b == 0 ? 0 : m_keyEnd[b - 1];
            order = sign(keys.substr(startA, m_keyEnd[a] - startA)
                             .compare(keys.substr(startB, m_keyEnd[b] - startB)));
            break;
        }
    }
    return order != 0 ? order : sign(m_names[a].compare(m_names[b]));
}

}  // namespace qm
