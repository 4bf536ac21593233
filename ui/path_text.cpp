/*
 * Converts paths between Qt's UTF-16 text and the engine's wide strings one code unit at a time,
 * joining surrogates only where a real pair stands, so that a lone surrogate passes unchanged in
 * both directions.
 */
#include "ui/path_text.h"

#include "platform/file_name_text.h"

namespace qm {

// Qt's own conversions replace a lone surrogate, so the code units are paired up here.
std::wstring PathToWide(const QString& path) {
    std::wstring wide;
    wide.reserve(static_cast<size_t>(path.size()));
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path[i].unicode();
        // A high unit followed by a low one becomes one code point, as D83D DE00 gives 1F600; a
        // high unit at the end, or before any other unit, is copied alone.
        if (QChar::isHighSurrogate(unit) && i + 1 < path.size() && path[i + 1].isLowSurrogate()) {
            wide += static_cast<wchar_t>(QChar::surrogateToUcs4(unit, path[i + 1].unicode()));
            ++i;
        } else {
            wide += static_cast<wchar_t>(unit);
        }
    }
    return wide;
}

QString PathFromBytes(std::string_view bytes) {
    const std::wstring wide = FileNameToWide(bytes);
    QString text;
    text.reserve(static_cast<qsizetype>(wide.size()));
    for (const wchar_t c : wide) {
        const auto code = static_cast<char32_t>(c);
        // Only code points from 10000 up are split into a pair, so a lone surrogate that
        // FileNameToWide produced stays one unit.
        if (QChar::requiresSurrogates(code)) {
            text += QChar(QChar::highSurrogate(code));
            text += QChar(QChar::lowSurrogate(code));
        } else {
            text += QChar(static_cast<char16_t>(code));
        }
    }
    return text;
}

}  // namespace qm
