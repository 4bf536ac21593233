#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rule_set.h"

// Tokens in the texts of the name template (prefix, main name, suffix): {name}, {folder},
// {mtime[:FORMAT]}, {taken[:FORMAT]}, {camera}, {width}, {height}, {artist}, {album}, {title},
// {track}, {year}; {{ and }} are literal braces. A text is parsed once per preview into pieces,
// and each entry's text is then made from the pieces without parsing anything again.

namespace qm {

// What the values of a file are read from; a token needs one or more.
enum FactPart : uint8_t {
    kFactStat = 1,   // the modified time
    kFactPhoto = 2,  // Exiv2: date taken, camera, image size
    kFactAudio = 4,  // TagLib: artist, album, title, track, year
};

// A time as the clock on the wall showed it (local time).
struct WallTime {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The values read of one file. Texts are already safe for a name (separators and control
// characters made '_'); 0 and empty texts mean the file has no such value.
struct FileFacts {
    WallTime modified;
    bool hasModified = false;
    WallTime taken;
    bool hasTaken = false;
    std::string camera;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string artist;
    std::string album;
    std::string title;
    uint32_t track = 0;
    uint32_t year = 0;
};

// Makes a tag's text safe for a name: '/', '\\', NUL and the other control characters become
// '_'; an overlong text is cut at a character's end (a name holds at most 255 bytes anyway).
std::string NameSafeText(std::string_view text);

// The values one entry's text is made from.
struct TokenSource {
    std::string_view name;    // the current name's stem
    std::string_view folder;  // the name of the folder holding the file
    const FileFacts* facts = nullptr;
    uint8_t partsRead = 0;      // the FactParts of facts that are read
    bool windowsNames = false;  // on a Windows-family file system: its refused characters → '_'
};

// One template text, parsed.
class TemplateText {
public:
    TemplateText() = default;
    // Parses text. On an unknown token or a bad format the text stays as typed (one literal
    // piece) and badToken() tells the first such token as typed, braces included.
    explicit TemplateText(std::wstring_view text);
    // Adds the pieces of next after its own (the prefix and the main name, each parsed alone).
    void append(const TemplateText& next);

    bool hasTokens() const { return m_hasTokens; }
    // The FactParts its tokens need.
    uint8_t parts() const { return m_parts; }
    // Whether a {taken} token is in it (its fallback to the modified time is counted).
    bool usesTaken() const { return m_usesTaken; }
    const std::wstring& badToken() const { return m_badToken; }
    // The text as bytes when it has no tokens.
    const std::string& plain() const { return m_plain; }

    // Appends the text made for source to out. Returns false when a {taken} of it had no date
    // taken and used the modified time.
    bool appendTo(std::string& out, const TokenSource& source) const;

private:
    struct Piece {
        uint8_t token = 0;  // 0: a literal
        std::string text;   // the literal's bytes, or the compiled date format
    };
    std::vector<Piece> m_pieces;
    std::string m_plain;
    std::wstring m_badToken;
    uint8_t m_parts = 0;
    bool m_hasTokens = false;
    bool m_usesTaken = false;
};

// The template texts of a rule set: prefix and main name together, and the suffix.
struct TemplateTexts {
    explicit TemplateTexts(const RuleSet& rules);
    TemplateText head;
    TemplateText suffix;
    bool hasTokens() const { return head.hasTokens() || suffix.hasTokens(); }
    uint8_t parts() const { return head.parts() | suffix.parts(); }
};

// The FactParts the template of rules needs read (none when its operation uses no template).
uint8_t TemplateUsesFacts(const RuleSet& rules);

// The first unknown token or bad format in the template texts of rules (only when its
// operation uses the template), braces included; empty when there is none.
std::wstring BadTemplateToken(const RuleSet& rules);

}  // namespace qm
