#pragma once

#include <memory>
#include <string>

#include "engine/rule_set.h"

namespace qm {

// One character conversion of the preview (CharConversion) through ICU's transliterators, on
// file-name bytes: only well-formed UTF-8 is converted; an undecodable byte stays as it is, and
// so does every character the conversion does not touch.
//
// A converter remembers what it made of each text, so that a preview run again while the texts
// it converts are unchanged (every keystroke in another field) converts nothing. One converter
// serves one thread at a time (an ICU transliterator is not safe to share).
class TextConverter {
public:
    explicit TextConverter(CharConversion conversion);
    // A converter of the same conversion for another thread: the transliterator is copied, not
    // built again (building Han-Latin takes most of a second).
    explicit TextConverter(const TextConverter& other, CharConversion conversion);
    ~TextConverter();
    TextConverter(const TextConverter&) = delete;
    TextConverter& operator=(const TextConverter&) = delete;

    CharConversion conversion() const { return m_conversion; }
    // Converts text in place. An extension keeps its leading dot by converting what follows.
    void convert(std::string& text);
    // The same for the text of a numbered place (an entry's name or extension): what the place
    // held last time is compared first, which a preview walking the entries in order finds in
    // cache, before the texts converted anywhere are looked up.
    void convertAt(size_t place, std::string& text);
    // Forgets the remembered texts once they are many more than a preview of entries texts
    // needs (texts that changed keystroke after keystroke).
    void limitMemory(size_t entries);

    struct Impl;

private:
    CharConversion m_conversion;
    std::unique_ptr<Impl> m_impl;
};

// ICU's title casing of text in place: the first letter of each word in upper (title) case,
// the other letters in lower case. Undecodable bytes stay as they are. Safe on any thread.
void TitleCase(std::string& text);

}  // namespace qm
