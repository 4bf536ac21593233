#pragma once

#include <locale.h>

#include <string>
#include <string_view>

namespace qm {

// Letter-case conversion of wide text with the C library's wide-character mapping. The
// current locale decides which letters beyond A-Z convert; when the process still runs in the
// plain "C" locale (which maps only A-Z), the built-in C.UTF-8 mapping is used instead, so a
// program that never set a locale still converts accented and other non-Latin letters.
// Escaped bytes of non-UTF-8 file names (U+DC80 to U+DCFF) never change.
//
// A mapper captures the locale when it is made; make one per batch of texts, not per text.
class CaseMapper {
public:
    enum class Direction { Upper, Lower };

    explicit CaseMapper(Direction direction);

    void apply(std::wstring& text) const;
    // The same for file-name bytes: each character as it decodes (an undecodable byte stays as
    // it is); scratch is a work area.
    void apply(std::string& bytes, std::string& scratch) const;

private:
    wchar_t mapOne(wchar_t c) const;

    Direction m_direction;
    locale_t m_locale;  // (locale_t)0 means the current locale
    // Names are mostly ASCII, so those are mapped through a table built from the locale once.
    wchar_t m_ascii[128];
};

}  // namespace qm
