#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The order a file manager shows names in for a locale: the locale's collation (ICU) with
// digits compared by their value, so that Chinese names follow pinyin in a zh_* locale and
// IMG_2 comes before IMG_10. In the C and POSIX locales (C.UTF-8 included) names keep the
// code-point natural order of CompareNatural, as they do without a language.
//
// Names are bytes and are collated as UTF-8; a byte that starts no valid sequence collates as
// U+FFFD. Names the collation finds equal ("007" and "7", two undecodable names) are ordered by
// their bytes, so the order is total and the same on every run.
class NameCollation {
public:
    // locale is a POSIX locale name as LC_COLLATE holds it ("zh_CN.UTF-8", "C").
    explicit NameCollation(std::string_view locale);
    ~NameCollation();
    NameCollation(const NameCollation&) = delete;
    NameCollation& operator=(const NameCollation&) = delete;

    // The user's collation, read once from LC_ALL, LC_COLLATE or LANG (the first set), as a
    // file manager reads it.
    static const NameCollation& ForUser();
    // The locale those variables name ("C" when none is set).
    static std::string UserCollateLocale();
    // Makes ForUser the collation of locale from now on, as if the user had chosen it: for
    // tests and benchmarks that compare locales in one process, while nothing is sorting. The
    // collation it replaces stays valid until the process ends.
    static void SetUserLocale(std::string_view locale);

    // No language: CompareNatural decides.
    bool byCodePoint() const { return m_icu == nullptr; }

    // One comparison (negative: a first). Sorting many names goes through CollatedNames, which
    // prepares each name once.
    int compare(std::string_view a, std::string_view b) const;

    struct Icu;

private:
    friend class CollatedNames;
    std::unique_ptr<Icu> m_icu;
};

// Names prepared for sorting in one collation: each gets its sort key once, so that a
// comparison is a byte comparison of keys. One object
// serves one thread (it holds its own copy of the collator while it builds the keys).
class CollatedNames {
public:
    CollatedNames(const NameCollation& collation, std::vector<std::string_view> names);
    ~CollatedNames();
    CollatedNames(const CollatedNames&) = delete;
    CollatedNames& operator=(const CollatedNames&) = delete;

    int compare(size_t a, size_t b) const;
    bool less(size_t a, size_t b) const { return compare(a, b) < 0; }
    std::string_view name(size_t i) const { return m_names[i]; }

private:
    enum class Mode : uint8_t { CodePoint, Keys };
    std::vector<std::string_view> m_names;
    Mode m_mode = Mode::CodePoint;
    std::string m_keys;              // the sort keys, back to back (Keys)
    std::vector<uint32_t> m_keyEnd;  // where each name's key ends in m_keys
};

}  // namespace qm
