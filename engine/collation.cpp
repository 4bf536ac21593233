// The one place the engine reaches ICU's collation.
#include "engine/collation.h"

#include <unicode/ucol.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/natural_order.h"

namespace qm {

namespace {

// Lets the unique_ptr free the collator with ucol_close, so the constructor's early returns and a
// failed clone leave nothing open.
struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

// Folds any comparison result to -1, 0 or 1; for example 7 gives 1. Both the key comparison and
// the byte tie-break return only this sign.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// Returns null when ICU cannot clone. CollatedNames then builds no keys, every key is empty, and
// the byte tie-break alone orders the names.
CollatorPtr cloneOf(const UCollator* collator) {
    UErrorCode status = U_ZERO_ERROR;
    CollatorPtr copy(ucol_clone(collator, &status));
    return U_FAILURE(status) ? nullptr : std::move(copy);
}

// The locale of LC_COLLATE as ICU names it: "zh_CN.UTF-8@pinyin" → "zh_CN". Empty for the
// locales without a language.
std::string icuLocaleOf(std::string_view locale) {
    // For "zh_CN.UTF-8@pinyin" this finds 5, so the language is "zh_CN". With neither '.' nor '@'
    // present, npos keeps the whole name.
    const size_t end = locale.find_first_of(".@");
    const std::string_view language = locale.substr(0, end);
    if (language.empty() || language == "C" || language == "POSIX")
        return {};
    return std::string(language);
}

}  // namespace

// Holds the opened collator; a NameCollation with no Icu compares by code point.
struct NameCollation::Icu {
    CollatorPtr collator;
};

namespace {

// The sort key of name (UTF-8, undecodable bytes as U+FFFD), appended to keys without its
// terminating zero.
void appendSortKey(const UCollator* collator, std::string_view name, std::u16string& utf16,
                   std::string& keys) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    // The +1 leaves room for the terminating zero that the conversion may write.
    utf16.resize(name.size() + 1);
    u_strFromUTF8WithSub(utf16.data(), static_cast<int32_t>(utf16.size()), &length, name.data(),
                         static_cast<int32_t>(name.size()), 0xFFFD, nullptr, &status);
    // A name that fails to convert appends no key, so its key is empty.
    if (U_FAILURE(status))
        return;
    const size_t at = keys.size();
    // First guess: four key bytes per name byte plus 16, so a 10-byte name gets 56. When
    // ucol_getSortKey reports a larger size, the second call uses exactly that size.
    keys.resize(at + name.size() * 4 + 16);
    auto* out = reinterpret_cast<uint8_t*>(keys.data() + at);
    int32_t size = ucol_getSortKey(collator, utf16.data(), length, out,
                                   static_cast<int32_t>(keys.size() - at));
    if (static_cast<size_t>(size) > keys.size() - at) {
        keys.resize(at + static_cast<size_t>(size));
        out = reinterpret_cast<uint8_t*>(keys.data() + at);
        size = ucol_getSortKey(collator, utf16.data(), length, out, size);
    }
    // The reported size counts the terminating zero, which is dropped so keys sit back to back; a
    // size of 0 appends nothing.
    keys.resize(at + static_cast<size_t>(size > 0 ? size - 1 : 0));
}

}  // namespace

// An empty language, a failed open or a failed numeric attribute each leave m_icu null. With
// numeric collation on, "IMG_2" sorts before "IMG_10".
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

// Null until SetUserLocale first runs; ForUser then falls back to the environment's collation.
std::atomic<const NameCollation*> g_user{nullptr};

}  // namespace

const NameCollation& NameCollation::ForUser() {
    // Read from the environment once, on the first call.
    static const NameCollation fromEnvironment(UserCollateLocale());
    const NameCollation* chosen = g_user.load(std::memory_order_acquire);
    return chosen != nullptr ? *chosen : fromEnvironment;
}

void NameCollation::SetUserLocale(std::string_view locale) {
    static std::mutex guard;
    // Entries are never removed, so a reference ForUser returned earlier stays valid after a later
    // SetUserLocale. The release store pairs with ForUser's acquire load.
    static std::vector<std::unique_ptr<NameCollation>> kept;
    const std::lock_guard<std::mutex> lock(guard);
    kept.push_back(std::make_unique<NameCollation>(locale));
    g_user.store(kept.back().get(), std::memory_order_release);
}

int NameCollation::compare(std::string_view a, std::string_view b) const {
    // Each call clones the collator and builds two keys.
    const CollatedNames names(*this, {a, b});
    return names.compare(0, 1);
}

CollatedNames::CollatedNames(const NameCollation& collation, std::vector<std::string_view> names)
    : m_names(std::move(names)) {
    if (collation.byCodePoint())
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
        // Keys are stored cumulatively: key i spans m_keyEnd[i-1] to m_keyEnd[i]. Keys of 3 and 5
        // bytes give ends 3 and 8.
        m_keyEnd.push_back(static_cast<uint32_t>(m_keys.size()));
    }
}

CollatedNames::~CollatedNames() = default;

int CollatedNames::compare(size_t a, size_t b) const {
    int order = 0;
    switch (m_mode) {
        case Mode::CodePoint:
            // CompareNatural's result is returned as is, with no byte tie-break.
            return CompareNatural(m_names[a], m_names[b]);
        case Mode::Keys: {
            const std::string_view keys(m_keys);
            const uint32_t startA = a == 0 ? 0 : m_keyEnd[a - 1];
            const uint32_t startB = b == 0 ? 0 : m_keyEnd[b - 1];
            order = sign(keys.substr(startA, m_keyEnd[a] - startA)
                             .compare(keys.substr(startB, m_keyEnd[b] - startB)));
            break;
        }
    }
    // Names whose keys are equal are ordered by their bytes: "007" and "7" collate alike, then '0'
    // < '7' puts "007" first.
    return order != 0 ? order : sign(m_names[a].compare(m_names[b]));
}

}  // namespace qm
