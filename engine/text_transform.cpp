// The one place the engine reaches ICU's transliterators and case mapping.
#include "engine/text_transform.h"

#include <unicode/ucasemap.h>
#include <unicode/uscript.h>
#include <unicode/ustring.h>
#include <unicode/utf8.h>
#include <unicode/utrans.h>

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace qm {

namespace {

// Deleter that lets a unique_ptr close its transliterator with utrans_close when the pointer is
// reset or destroyed.
struct TransliteratorCloser {
    void operator()(UTransliterator* transliterator) const { utrans_close(transliterator); }
};
using TransliteratorPtr = std::unique_ptr<UTransliterator, TransliteratorCloser>;

struct CaseMapCloser {
    void operator()(UCaseMap* map) const { ucasemap_close(map); }
};
using CaseMapPtr = std::unique_ptr<UCaseMap, CaseMapCloser>;

// Gives the ICU transform ID for a conversion. None gives nullptr, and then the constructor leaves
// the converter with no Impl, so every call changes nothing. Pinyin and StripAccents decompose,
// drop nonspacing marks such as tone marks, and recompose, so their output is toneless.
const char* transliteratorOf(CharConversion conversion) {
    switch (conversion) {
        case CharConversion::Pinyin:
            return "Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC";
        case CharConversion::Traditional:
            return "Hans-Hant";
        case CharConversion::Simplified:
            return "Hant-Hans";
        case CharConversion::Halfwidth:
            return "Fullwidth-Halfwidth";
        case CharConversion::StripAccents:
            return "NFD; [:Nonspacing Mark:] Remove; NFC";
        case CharConversion::None:
            break;
    }
    return nullptr;
}

// Each byte of the ID is widened to one UTF-16 unit, which is right only because every ID from
// transliteratorOf is ASCII. A failed open gives null, and the constructor treats that as no
// conversion.
TransliteratorPtr openTransliterator(const char* id) {
    std::u16string name;
    for (const char* c = id; *c != '\0'; ++c)
        name.push_back(static_cast<char16_t>(*c));
    UErrorCode status = U_ZERO_ERROR;
    TransliteratorPtr transliterator(utrans_openU(name.data(), static_cast<int32_t>(name.size()),
                                                  UTRANS_FORWARD, nullptr, 0, nullptr, &status));
    return U_FAILURE(status) ? nullptr : std::move(transliterator);
}

// Calls convert(segment, out) for each well-formed UTF-8 stretch of text and copies every
// undecodable byte as it is.
template <typename Convert>
void eachWellFormed(std::string_view text, std::string& out, Convert convert) {
    // U8_NEXT moves at past one code point, or past the bytes of an ill-formed sequence with c
    // negative. For "ab\xFFcd": at 2 the byte 0xFF gives c < 0 and at = 3, so "ab" is converted,
    // "\xFF" is copied, start becomes 3, and "cd" is converted after the loop.
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t start = 0;
    int32_t at = 0;
    while (at < length) {
        const int32_t before = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0) {
            // Two bad sequences in a row leave nothing between them, so no empty segment is
            // converted.
            if (before > start)
                convert(
                    text.substr(static_cast<size_t>(start), static_cast<size_t>(before - start)),
                    out);
            out.append(text.substr(static_cast<size_t>(before), static_cast<size_t>(at - before)));
            start = at;
        }
    }
    if (length > start)
        convert(text.substr(static_cast<size_t>(start)), out);
}

}  // namespace

// Each Han character's syllable, shared by the converters of one conversion (the parts of a
// preview convert at the same time).
struct SyllableTable {
    // Guards syllables for every converter cloned from one another. Lookups and inserts always
    // take it, but never while Han-Latin runs.
    std::mutex guard;
    std::unordered_map<UChar32, std::string> syllables;
};

struct TextConverter::Impl {
    TransliteratorPtr transliterator;
    std::unordered_map<std::string, std::string> converted;  // text → its conversion
    // This converter's own copy of the syllables, read without a lock; filled from the shared
    // table or from syllableOf.
    std::unordered_map<UChar32, std::string> syllables;      // Han character → its pinyin
    // Each new converter starts its own table; the cloning constructor replaces it with the other
    // converter's, so clones share readings.
    std::shared_ptr<SyllableTable> shared = std::make_shared<SyllableTable>();
    // What each place held and became, as text and conversion back to back in placeTexts.
    struct Place {
        // Offset in placeTexts where the place's source text begins; its result follows it
        // directly. Both lengths are capped at 65535 by convertAt.
        uint32_t start = 0;
        uint16_t sourceLength = 0;
        uint16_t resultLength = 0;
        // False for places added by the resize in convertAt until a conversion has been stored for
        // them.
        bool known = false;
    };
    std::vector<Place> places;
    std::string placeTexts;
    // Scratch buffers kept between calls so their capacity is reused.
    std::u16string utf16;
    std::string out;

    // The whole of a well-formed text through the transliterator, appended to out.
    void transliterate(std::string_view text, std::string& to) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t length = 0;
        // A UTF-16 text never has more units than its UTF-8 form has bytes, so twice the size plus
        // 16 leaves room for the transform to lengthen it.
        utf16.resize(text.size() * 2 + 16);
        u_strFromUTF8(utf16.data(), static_cast<int32_t>(utf16.size()), &length, text.data(),
                      static_cast<int32_t>(text.size()), &status);
        // A failed conversion copies the text unchanged rather than dropping it.
        if (U_FAILURE(status)) {
            to.append(text);
            return;
        }
        for (;;) {
            // A conversion may lengthen the text; the limit moves with it.
            int32_t converted = length;
            int32_t limit = length;
            status = U_ZERO_ERROR;
            // On overflow the buffer may already hold part of a result, so the original units are
            // restored and the buffer grows before the retry. For example, length 10 grows the
            // buffer to 10 * 2 + 64 = 84.
            const std::u16string source = utf16.substr(0, static_cast<size_t>(length));
            utrans_transUChars(transliterator.get(), utf16.data(), &converted,
                               static_cast<int32_t>(utf16.size()), 0, &limit, &status);
            if (status == U_BUFFER_OVERFLOW_ERROR) {
                utf16 = source;
                utf16.resize(utf16.size() * 2 + 64);
                continue;
            }
            if (U_FAILURE(status)) {
                to.append(text);
                return;
            }
            // The transform reports the new text length through converted.
            length = converted;
            break;
        }
        int32_t bytes = 0;
        status = U_ZERO_ERROR;
        // With no destination this call only measures the UTF-8 length; it reports overflow, so
        // status is reset before the real call.
        u_strToUTF8(nullptr, 0, &bytes, utf16.data(), length, &status);
        const size_t at = to.size();
        to.resize(at + static_cast<size_t>(bytes));
        status = U_ZERO_ERROR;
        u_strToUTF8(to.data() + at, bytes, &bytes, utf16.data(), length, &status);
        if (U_FAILURE(status)) {
            // Partial bytes are dropped and the source text appended, so output is never half
            // converted.
            to.resize(at);
            to.append(text);
        }
    }

    // The toneless syllable of one Han character, its first letter capital; the character
    // itself when Han-Latin has no reading for it.
    std::string syllableOf(std::string_view character) {
        std::string reading;
        transliterate(character, reading);
        std::string syllable;
        bool wordStart = true;
        // Spaces are removed and the letter after each one is capitalised, so a reading "zhong"
        // becomes "Zhong". Only ASCII a–z is raised; UTF-8 bytes above 0x7F pass through.
        for (const char b : reading) {
            if (b == ' ') {
                wordStart = true;
                continue;
            }
            syllable.push_back(
                wordStart && b >= 'a' && b <= 'z' ? static_cast<char>(b - ('a' - 'A')) : b);
            wordStart = false;
        }
        // The result is empty only when the reading was empty or all spaces.
        return syllable.empty() ? std::string(character) : syllable;
    }

    // Han-Latin reads each character alone, so each character's syllable is made once: its
    // toneless pinyin with a capital first letter, the syllables written together.
    void pinyin(std::string_view text, std::string& to) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        const auto length = static_cast<int32_t>(text.size());
        int32_t at = 0;
        while (at < length) {
            const int32_t before = at;
            UChar32 c = 0;
            U8_NEXT(bytes, at, length, c);
            const std::string_view character =
                text.substr(static_cast<size_t>(before), static_cast<size_t>(at - before));
            UErrorCode status = U_ZERO_ERROR;
            // Ill-formed and non-Han code points are copied as they are. For "中a文" only 中 and 文
            // are looked up, giving "ZhongaWen".
            if (c < 0 || uscript_getScript(c, &status) != USCRIPT_HAN) {
                to.append(character);
                continue;
            }
            // Lookup order: the local map without a lock, then the shared table under the lock,
            // then Han-Latin outside the lock. syllableOf never returns empty, so an empty
            // syllable means "not found".
            auto found = syllables.find(c);
            if (found == syllables.end()) {
                std::string syllable;
                {
                    const std::lock_guard<std::mutex> lock(shared->guard);
                    const auto known = shared->syllables.find(c);
                    if (known != shared->syllables.end())
                        syllable = known->second;
                }
                if (syllable.empty()) {
                    syllable = syllableOf(character);
                    const std::lock_guard<std::mutex> lock(shared->guard);
                    // Two threads may both compute one character; emplace keeps the first entry,
                    // and both readings are the same.
                    shared->syllables.emplace(c, syllable);
                }
                found = syllables.emplace(c, std::move(syllable)).first;
            }
            to.append(found->second);
        }
    }
};

// m_impl stays null when the conversion is None or the transform cannot be opened; convert,
// convertAt and limitMemory then return at once.
TextConverter::TextConverter(CharConversion conversion) : m_conversion(conversion) {
    const char* id = transliteratorOf(conversion);
    if (id == nullptr)
        return;
    TransliteratorPtr transliterator = openTransliterator(id);
    if (!transliterator)
        return;
    m_impl = std::make_unique<Impl>();
    m_impl->transliterator = std::move(transliterator);
}

TextConverter::TextConverter(const TextConverter& other, CharConversion conversion)
    : m_conversion(conversion) {
    // A differing conversion, or an other with no Impl, opens its own transform through a
    // temporary converter whose Impl is taken.
    if (!other.m_impl || other.m_conversion != conversion) {
        TextConverter own(conversion);
        m_impl = std::move(own.m_impl);
        return;
    }
    UErrorCode status = U_ZERO_ERROR;
    // The clone shares only the syllable table; the text caches start empty. A failed clone leaves
    // this converter doing nothing.
    TransliteratorPtr copy(utrans_clone(other.m_impl->transliterator.get(), &status));
    if (U_FAILURE(status) || !copy)
        return;
    m_impl = std::make_unique<Impl>();
    m_impl->transliterator = std::move(copy);
    m_impl->shared = other.m_impl->shared;
}

TextConverter::~TextConverter() = default;

void TextConverter::convert(std::string& text) {
    if (!m_impl || text.empty())
        return;
    // An extension converts after its dot; "." (none) stays.
    const size_t skip = text.front() == '.' ? 1 : 0;
    if (text.size() == skip)
        return;
    const auto known = m_impl->converted.find(text);
    if (known != m_impl->converted.end()) {
        text.assign(known->second);
        return;
    }
    std::string& out = m_impl->out;
    out.clear();
    if (skip != 0)
        out.push_back('.');
    eachWellFormed(std::string_view(text).substr(skip), out,
                   [&](std::string_view segment, std::string& to) {
                       if (m_conversion == CharConversion::Pinyin)
                           m_impl->pinyin(segment, to);
                       else
                           m_impl->transliterate(segment, to);
                   });
    // The result is cached under the text before that text is overwritten.
    m_impl->converted.emplace(text, out);
    text.assign(out);
}

void TextConverter::convertAt(size_t place, std::string& text) {
    if (!m_impl)
        return;
    std::vector<Impl::Place>& places = m_impl->places;
    // Resizing adds places with known false, so a place first seen is always converted.
    if (place >= places.size())
        places.resize(place + 1);
    Impl::Place& at = places[place];
    const std::string_view held(m_impl->placeTexts);
    if (at.known && held.substr(at.start, at.sourceLength) == text) {
        text.assign(held.substr(at.start + at.sourceLength, at.resultLength));
        return;
    }
    // Kept because convert overwrites text.
    const std::string source = text;
    convert(text);
    // Texts too long for the 16-bit lengths, or that would push placeTexts past 32-bit offsets,
    // are still converted but not recorded; the place keeps what it held.
    if (source.size() > UINT16_MAX || text.size() > UINT16_MAX ||
        m_impl->placeTexts.size() + source.size() + text.size() > UINT32_MAX)
        return;
    at.start = static_cast<uint32_t>(m_impl->placeTexts.size());
    at.sourceLength = static_cast<uint16_t>(source.size());
    at.resultLength = static_cast<uint16_t>(text.size());
    at.known = true;
    // Old texts of a changed place stay in placeTexts until limitMemory clears them all.
    m_impl->placeTexts.append(source).append(text);
}

void TextConverter::limitMemory(size_t entries) {
    if (!m_impl)
        return;
    // With entries = 100, converted is cleared once it holds over 1224 texts. Places are cleared
    // once there are over 202 of them, or once placeTexts passes 4 × (100 × 64 + 4096) = 41984
    // bytes for 100 places.
    if (m_impl->converted.size() > 2 * entries + 1024)
        m_impl->converted.clear();
    // Texts of places that changed pile up behind the ones in use.
    if (m_impl->places.size() > 2 * entries + 2 ||
        m_impl->placeTexts.size() > 4 * (m_impl->places.size() * 64 + 4096)) {
        m_impl->places.clear();
        m_impl->placeTexts.clear();
    }
}

void TitleCase(std::string& text) {
    // A case map holds its word-break iterator: one per thread.
    thread_local CaseMapPtr map = [] {
        UErrorCode status = U_ZERO_ERROR;
        // An empty locale ID opens the root locale. If the open fails, map stays null and
        // TitleCase leaves text unchanged on that thread.
        CaseMapPtr opened(ucasemap_open("", 0, &status));
        return U_FAILURE(status) ? nullptr : std::move(opened);
    }();
    if (!map || text.empty())
        return;
    std::string out;
    out.reserve(text.size() + 8);
    eachWellFormed(text, out, [&](std::string_view segment, std::string& to) {
        const size_t at = to.size();
        UErrorCode status = U_ZERO_ERROR;
        // First guess is three times the bytes plus 16, e.g. 46 for 10 bytes. On overflow ICU
        // returns the exact length, and the second call fills exactly that.
        int32_t capacity = static_cast<int32_t>(segment.size() * 3 + 16);
        to.resize(at + static_cast<size_t>(capacity));
        int32_t length = ucasemap_utf8ToTitle(map.get(), to.data() + at, capacity, segment.data(),
                                              static_cast<int32_t>(segment.size()), &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            to.resize(at + static_cast<size_t>(length));
            status = U_ZERO_ERROR;
            length = ucasemap_utf8ToTitle(map.get(), to.data() + at, length, segment.data(),
                                          static_cast<int32_t>(segment.size()), &status);
        }
        if (U_FAILURE(status)) {
            to.resize(at);
            // A failed segment is copied unchanged.
            to.append(segment);
            return;
        }
        to.resize(at + static_cast<size_t>(length));
    });
    text.swap(out);
}

}  // namespace qm
