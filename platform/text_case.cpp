/*
 * Converts letter case of wide text and of file-name byte strings. Each mapper fills a table for
 * the 128 ASCII codes once, when it is built, and uses the C library's mapping for every other
 * character. The byte form maps ASCII in place and rebuilds the string in scratch only from the
 * first character that needs decoding or whose mapping leaves ASCII.
 */
#include "platform/text_case.h"

#include "platform/file_name_text.h"

#include <clocale>
#include <cstring>
#include <cwctype>

namespace qm {

namespace {

// The locale whose mapping applies: the current one unless that is the plain "C" locale.
// Returns (locale_t)0 to mean "use the current locale".
locale_t mappingLocale() {
    // Made once per process. If C.UTF-8 cannot be made, newlocale yields (locale_t)0, which falls
    // back to the current locale's mapping.
    static const locale_t cUtf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    const char* current = std::setlocale(LC_CTYPE, nullptr);
    const bool plainC =
        current == nullptr || std::strcmp(current, "C") == 0 || std::strcmp(current, "POSIX") == 0;
    return plainC ? cUtf8 : static_cast<locale_t>(0);
}

}  // namespace

CaseMapper::CaseMapper(Direction direction) : m_direction(direction), m_locale(mappingLocale()) {
    for (int c = 0; c < 128; ++c)
        m_ascii[c] = mapOne(static_cast<wchar_t>(c));
}

wchar_t CaseMapper::mapOne(wchar_t c) const {
    const auto wc = static_cast<wint_t>(c);
    wint_t mapped = 0;
    if (m_direction == Direction::Upper)
        mapped =
            m_locale != static_cast<locale_t>(0) ? towupper_l(wc, m_locale) : std::towupper(wc);
    else
        mapped =
            m_locale != static_cast<locale_t>(0) ? towlower_l(wc, m_locale) : std::towlower(wc);
    return static_cast<wchar_t>(mapped);
}

void CaseMapper::apply(std::wstring& text) const {
    // The unsigned cast sends any negative value to mapOne instead of indexing outside the table.
    for (wchar_t& c : text)
        c = static_cast<unsigned>(c) < 128 ? m_ascii[c] : mapOne(c);
}

void CaseMapper::apply(std::string& bytes, std::string& scratch) const {
    // Mostly ASCII that stays ASCII: mapped in place until the first character that is not.
    size_t at = 0;
    for (; at < bytes.size(); ++at) {
        const auto b = static_cast<uint8_t>(bytes[at]);
        // For "abc" to upper, every byte passes here and the function returns below without
        // touching scratch.
        if (b >= 0x80 || static_cast<uint32_t>(m_ascii[b]) >= 0x80)
            break;
        bytes[at] = static_cast<char>(m_ascii[b]);
    }
    if (at == bytes.size())
        return;
    // scratch starts with the prefix already mapped; the final swap leaves the old buffer in
    // scratch for reuse.
    scratch.assign(bytes, 0, at);
    while (at < bytes.size()) {
        size_t length = 1;
        const wchar_t c = DecodeFileNameChar(bytes, at, length);
        const wchar_t mapped = static_cast<unsigned>(c) < 128 ? m_ascii[c] : mapOne(c);
        // Where the mapped character cannot be written as file-name bytes, the original length
        // bytes are copied unchanged.
        if (!AppendWideAsFileName(std::wstring_view(&mapped, 1), scratch))
            scratch.append(bytes, at, length);
        at += length;
    }
    bytes.swap(scratch);
}

}  // namespace qm
