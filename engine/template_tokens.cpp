/*
 * Parses the texts of the name template once into pieces and builds each entry's text from those
 * pieces. The TemplateText constructor walks the typed text. It turns {{ and }} into literal
 * braces and each known token into a piece; a date token's piece carries a format compiled to
 * field codes. On the first bad token the whole text falls back to one literal piece. appendTo
 * then writes the pieces for one TokenSource, and a token whose fact parts were not read writes
 * nothing. TemplateTexts parses the prefix and main name into head and the suffix apart;
 * TemplateUsesFacts and BadTemplateToken build it only when the operation uses a template.
 */
#include "engine/template_tokens.h"

#include <array>

#include "engine/file_entry.h"
#include "platform/file_name_text.h"

namespace qm {

namespace {

// The values are stored as Piece::token and cast back in appendTo's switch; Literal must stay 0
// because Piece reads 0 as a literal.
enum class Token : uint8_t {
    Literal,
    Name,
    Folder,
    Mtime,
    Taken,
    Camera,
    Width,
    Height,
    Artist,
    Album,
    Title,
    Track,
    Year,
};

struct TokenName {
    std::wstring_view name;
    Token token;
    // The FactPart bits this token needs read; the constructor ORs them into m_parts.
    uint8_t parts;
};

// Name and folder need nothing read. Taken needs kFactStat as well as kFactPhoto because it falls
// back to the modified time.
constexpr std::array<TokenName, 12> kTokens = {{
    {L"name", Token::Name, 0},
    {L"folder", Token::Folder, 0},
    {L"mtime", Token::Mtime, kFactStat},
    {L"taken", Token::Taken, kFactStat | kFactPhoto},
    {L"camera", Token::Camera, kFactPhoto},
    {L"width", Token::Width, kFactPhoto},
    {L"height", Token::Height, kFactPhoto},
    {L"artist", Token::Artist, kFactAudio},
    {L"album", Token::Album, kFactAudio},
    {L"title", Token::Title, kFactAudio},
    {L"track", Token::Track, kFactAudio},
    {L"year", Token::Year, kFactAudio},
}};

// A compiled date format: the fields are the bytes below, everything else is literal bytes.
// A control character is never literal (the parse refuses it), so the codes cannot clash.
enum : char {
    // These codes are control characters, which compileFormat refuses in typed text, so a literal
    // byte never reads as a field.
    kYear4 = 1,
    kYear2 = 2,
    kMonth = 3,
    kDay = 4,
    kHour = 5,
    kMinute = 6,
    kSecond = 7,
};

// Four-digit year, month and day joined by hyphens: the format a date token gets when no colon
// follows its name.
constexpr std::string_view kDefaultFormat = "\x01-\x03-\x04";

// Compiles format (the text after the colon). False for an empty format, a letter that starts
// no field, or a control character.
bool compileFormat(std::wstring_view format, std::string& compiled) {
    if (format.empty())
        return false;
    struct Field {
        std::wstring_view text;
        char code;
    };
    // YYYY is tried before YY, or "YYYY" would compile as two two-digit years. MM (month) and mm
    // (minute) differ only by case, and the match is case-sensitive.
    constexpr Field kFields[] = {{L"YYYY", kYear4}, {L"YY", kYear2}, {L"MM", kMonth},
                                 {L"DD", kDay},     {L"hh", kHour},  {L"mm", kMinute},
                                 {L"ss", kSecond}};
    std::wstring literal;
    const auto flush = [&] {
        compiled.append(EncodeText(literal));
        literal.clear();
    };
    for (size_t at = 0; at < format.size();) {
        const wchar_t c = format[at];
        // Refusing control characters keeps the field codes unique in the compiled text.
        if (c < 0x20 || c == 0x7F)
            return false;
        // Only ASCII letters must begin a field. Digits, punctuation and any other character are
        // copied as literals.
        const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z');
        if (!letter) {
            literal.push_back(c);
            ++at;
            continue;
        }
        const Field* found = nullptr;
        for (const Field& field : kFields) {
            if (format.substr(at, field.text.size()) == field.text) {
                found = &field;
                break;
            }
        }
        // A letter run matching no field fails the whole format. For "YYY", YY is matched first,
        // then the lone "Y" fails.
        if (found == nullptr)
            return false;
        // The pending literal is encoded before the field code, so literals and fields keep their
        // typed order.
        flush();
        compiled.push_back(found->code);
        at += found->text.size();
    }
    flush();
    return true;
}

// Writes the digits least significant first, then pads with zeros to width and reverses them. Ten
// digits hold any uint32_t. The width is a minimum only: 7 at width 2 gives "07", and 123 gives
// "123".
void appendNumber(std::string& out, uint32_t value, size_t width) {
    char digits[10];
    size_t count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    for (size_t i = count; i < width; ++i)
        out.push_back('0');
    while (count > 0)
        out.push_back(digits[--count]);
}

void appendTime(std::string& out, const WallTime& time, std::string_view format) {
    // A negative component is written as 0.
    const auto number = [](int value) { return static_cast<uint32_t>(value < 0 ? 0 : value); };
    for (const char c : format) {
        switch (c) {
            case kYear4:
                appendNumber(out, number(time.year), 4);
                break;
            case kYear2:
                // A year of 123 gives "23".
                appendNumber(out, number(time.year) % 100, 2);
                break;
            case kMonth:
                appendNumber(out, number(time.month), 2);
                break;
            case kDay:
                appendNumber(out, number(time.day), 2);
                break;
            case kHour:
                appendNumber(out, number(time.hour), 2);
                break;
            case kMinute:
                appendNumber(out, number(time.minute), 2);
                break;
            case kSecond:
                appendNumber(out, number(time.second), 2);
                break;
            // Any other byte is a literal copied as it is.
            default:
                out.push_back(c);
        }
    }
}

// A tag's text; on a Windows-family file system its refused characters become '_' too.
void appendTag(std::string& out, std::string_view text, bool windowsNames) {
    if (!windowsNames) {
        out.append(text);
        return;
    }
    for (const char c : text) {
        // Separators and control characters are not checked here; the header says FileFacts texts
        // already have them as '_'.
        const bool refused =
            c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' || c == '|';
        out.push_back(refused ? '_' : c);
    }
}

void appendCount(std::string& out, uint32_t value, size_t width) {
    // A zero means the file has no such value, so nothing is written. A track of 3 at width 2
    // gives "03".
    if (value != 0)
        appendNumber(out, value, width);
}

}  // namespace

std::string NameSafeText(std::string_view text) {
    // The longest name a file system takes: a longer value only makes a name none takes.
    constexpr size_t kLongest = 255;
    std::string safe;
    safe.reserve(std::min(text.size(), kLongest));
    for (size_t at = 0; at < text.size();) {
        size_t length = 1;
        const wchar_t c = DecodeFileNameChar(text, at, length);
        // Stops before a character that would pass 255 bytes, so a multi-byte character is never
        // cut in half.
        if (safe.size() + length > kLongest)
            break;
        // C0 and C1 control characters, DEL, both separators and the line and paragraph separators
        // each become a single '_', whatever their encoded length.
        if (c < 0x20 || c == 0x7F || c == L'/' || c == L'\\' || (c >= 0x80 && c < 0xA0) ||
            c == 0x2028 || c == 0x2029)
            safe.push_back('_');
        else
            safe.append(text.substr(at, length));
        at += length;
    }
    return safe;
}

TemplateText::TemplateText(std::wstring_view text) {
    std::wstring literal;
    const auto flushLiteral = [&] {
        if (!literal.empty()) {
            m_pieces.push_back({0, EncodeText(literal)});
            literal.clear();
        }
    };
    // Resets every result, so the parsed text acts as the typed text taken literally: plain()
    // holds it and hasTokens() is false.
    const auto fail = [&](std::wstring_view bad) {
        m_badToken.assign(bad);
        m_pieces.clear();
        m_pieces.push_back({0, EncodeText(text)});
        m_plain = EncodeText(text);
        m_parts = 0;
        m_hasTokens = false;
        m_usesTaken = false;
    };
    for (size_t at = 0; at < text.size();) {
        const wchar_t c = text[at];
        // A doubled brace is checked before a lone '}', so "}}" is one literal brace while a
        // single '}' fails.
        if ((c == L'{' || c == L'}') && at + 1 < text.size() && text[at + 1] == c) {
            literal.push_back(c);
            at += 2;
            continue;
        }
        if (c == L'}') {
            fail(L"}");
            return;
        }
        if (c != L'{') {
            literal.push_back(c);
            ++at;
            continue;
        }
        // The search takes the first '}' after the '{'. For "{a{name}" the name is "a{name", an
        // unknown token, so the parse fails.
        const size_t close = text.find(L'}', at);
        if (close == std::wstring_view::npos) {
            fail(text.substr(at));
            return;
        }
        const std::wstring_view typed = text.substr(at, close + 1 - at);
        const std::wstring_view inner = typed.substr(1, typed.size() - 2);
        // Without a colon, substr with npos takes all of inner as the name.
        const size_t colon = inner.find(L':');
        const std::wstring_view name = inner.substr(0, colon);
        const TokenName* known = nullptr;
        // The table has no duplicate names, so going on after a match does not change the result.
        for (const TokenName& token : kTokens) {
            if (token.name == name)
                known = &token;
        }
        if (known == nullptr) {
            fail(typed);
            return;
        }
        Piece piece{static_cast<uint8_t>(known->token), {}};
        // Only mtime and taken take a format, so "{name:x}" is refused as bad.
        const bool dated = known->token == Token::Mtime || known->token == Token::Taken;
        if (colon != std::wstring_view::npos) {
            if (!dated || !compileFormat(inner.substr(colon + 1), piece.text)) {
                fail(typed);
                return;
            }
        } else if (dated) {
            piece.text.assign(kDefaultFormat);
        }
        flushLiteral();
        m_pieces.push_back(std::move(piece));
        m_parts |= known->parts;
        m_hasTokens = true;
        m_usesTaken |= known->token == Token::Taken;
        at = close + 1;
    }
    flushLiteral();
    // m_plain gathers only the literal pieces; it is the full text only when hasTokens() is false.
    for (const Piece& piece : m_pieces) {
        if (piece.token == 0)
            m_plain.append(piece.text);
    }
}

void TemplateText::append(const TemplateText& next) {
    // The first bad token is kept: its own comes before next's.
    if (m_badToken.empty())
        m_badToken = next.m_badToken;
    m_pieces.insert(m_pieces.end(), next.m_pieces.begin(), next.m_pieces.end());
    m_plain.append(next.m_plain);
    m_parts |= next.m_parts;
    m_hasTokens |= next.m_hasTokens;
    m_usesTaken |= next.m_usesTaken;
}

bool TemplateText::appendTo(std::string& out, const TokenSource& source) const {
    bool hadTaken = true;
    const FileFacts* facts = source.facts;
    // A token writes only when facts exist and every bit it needs was read. Otherwise it adds
    // nothing, and the name just loses that part.
    const auto has = [&](uint8_t parts) {
        return facts != nullptr && (source.partsRead & parts) == parts;
    };
    for (const Piece& piece : m_pieces) {
        switch (static_cast<Token>(piece.token)) {
            case Token::Literal:
                out.append(piece.text);
                break;
            case Token::Name:
                out.append(source.name);
                break;
            case Token::Folder:
                out.append(source.folder);
                break;
            case Token::Mtime:
                if (has(kFactStat) && facts->hasModified)
                    appendTime(out, facts->modified, piece.text);
                break;
            case Token::Taken:
                // Both parts are required even when the date taken is present, because the
                // fallback needs the modified time.
                if (has(kFactStat | kFactPhoto)) {
                    if (facts->hasTaken) {
                        appendTime(out, facts->taken, piece.text);
                    } else {
                        // Reported as a fallback even when no modified time is there to write.
                        hadTaken = false;
                        if (facts->hasModified)
                            appendTime(out, facts->modified, piece.text);
                    }
                }
                break;
            case Token::Camera:
                if (has(kFactPhoto))
                    appendTag(out, facts->camera, source.windowsNames);
                break;
            case Token::Width:
                if (has(kFactPhoto))
                    appendCount(out, facts->width, 1);
                break;
            case Token::Height:
                if (has(kFactPhoto))
                    appendCount(out, facts->height, 1);
                break;
            case Token::Artist:
                if (has(kFactAudio))
                    appendTag(out, facts->artist, source.windowsNames);
                break;
            case Token::Album:
                if (has(kFactAudio))
                    appendTag(out, facts->album, source.windowsNames);
                break;
            case Token::Title:
                if (has(kFactAudio))
                    appendTag(out, facts->title, source.windowsNames);
                break;
            case Token::Track:
                if (has(kFactAudio))
                    appendCount(out, facts->track, 2);
                break;
            case Token::Year:
                if (has(kFactAudio))
                    appendCount(out, facts->year, 1);
                break;
        }
    }
    return hadTaken;
}

// The prefix is parsed first and the main name appended to it, so a bad token in the prefix is the
// one reported.
TemplateTexts::TemplateTexts(const RuleSet& rules) : head(rules.prefix), suffix(rules.suffix) {
    head.append(TemplateText(rules.mainName));
}

namespace {

bool usesTemplate(const RuleSet& rules) {
    return rules.operation == RenameOperation::NameTemplate ||
           rules.operation == RenameOperation::TemplateAndExtension;
}

}  // namespace

uint8_t TemplateUsesFacts(const RuleSet& rules) {
    return usesTemplate(rules) ? TemplateTexts(rules).parts() : 0;
}

std::wstring BadTemplateToken(const RuleSet& rules) {
    if (!usesTemplate(rules))
        return {};
    const TemplateTexts texts(rules);
    // The head's bad token wins; the suffix's is reported only when the head has none.
    return texts.head.badToken().empty() ? texts.suffix.badToken() : texts.head.badToken();
}

}  // namespace qm
