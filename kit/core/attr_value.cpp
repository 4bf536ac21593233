/*
 * Turns attribute text into colours, booleans and fonts, and hands margins and integers to the
 * layout parsers as standard strings. Each parser trims or splits its input and rejects anything
 * outside its grammar by returning false. ParseColor, ParseBool and ParseFont write their result
 * only on success, so a caller's previous value survives a malformed attribute.
 */
#include "kit/core/attr_value.h"

#include <QStringList>

#include "kit/layout/layout_parse.h"

namespace kit {

// The hex forms are told apart by the digit count after '#'. Three digits expand each nibble by
// 17, so "#f80" gives 255, 136, 0. Six digits are plain bytes. Eight digits put alpha in the
// lowest byte, so "#ff000080" is red at alpha 128. Any other count fails even when the digits
// parse.
bool ParseColor(const QString& text, QColor& out) {
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('#'))) {
        QString hex = t.mid(1);
        bool ok = false;
        uint value = hex.toUInt(&ok, 16);
        if (!ok) {
            return false;
        }
        if (hex.size() == 3) {
            out = QColor(((value >> 8) & 0xf) * 17, ((value >> 4) & 0xf) * 17, (value & 0xf) * 17);
            return true;
        }
        if (hex.size() == 6) {
            out = QColor((value >> 16) & 0xff, (value >> 8) & 0xff, value & 0xff);
            return true;
        }
        if (hex.size() == 8) {
            out = QColor((value >> 24) & 0xff, (value >> 16) & 0xff, (value >> 8) & 0xff,
                         value & 0xff);
            return true;
        }
        return false;
    }
    // The prefix sets the expected number of parts: 4 for rgba, 3 for rgb. v[3] starts at 255, so
    // rgb colours are opaque. Every component, the rgba alpha included, must be an integer from 0
    // to 255 rather than a fraction.
    bool hasAlpha = t.startsWith(QLatin1String("rgba("));
    if ((hasAlpha || t.startsWith(QLatin1String("rgb("))) && t.endsWith(QLatin1Char(')'))) {
        QStringList parts = t.mid(hasAlpha ? 5 : 4).chopped(1).split(QLatin1Char(','));
        if (parts.size() != (hasAlpha ? 4 : 3)) {
            return false;
        }
        int v[4] = {0, 0, 0, 255};
        for (int i = 0; i < parts.size(); ++i) {
            bool ok = false;
            v[i] = parts[i].trimmed().toInt(&ok);
            if (!ok || v[i] < 0 || v[i] > 255) {
                return false;
            }
        }
        out = QColor(v[0], v[1], v[2], v[3]);
        return true;
    }
    return false;
}

bool ParseBool(const QString& text, bool& out) {
    QString t = text.trimmed();
    if (t == QLatin1String("1")) {
        out = true;
    } else if (t == QLatin1String("0")) {
        out = false;
    } else {
        return false;
    }
    return true;
}

// Starts from base, so unnamed properties carry over. Parts are "key:value" pairs split at commas
// with empty pieces dropped, and keys match in any letter case. An empty text, a part with nothing
// before its colon, an unknown key or a bad value fails the whole font. Example:
// "face:Arial,size:12,bold:1" on a 14-pixel italic base gives Arial at 12 pixels, bold and still
// italic.
bool ParseFont(const QString& text, const QFont& base, QFont& out) {
    QFont font = base;
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        return false;
    }
    for (const QString& part : parts) {
        int colon = part.indexOf(QLatin1Char(':'));
        if (colon <= 0) {
            return false;
        }
        QString key = part.left(colon).trimmed().toLower();
        QString value = part.mid(colon + 1).trimmed();
        if (key == QLatin1String("face")) {
            if (value.isEmpty()) {
                return false;
            }
            font.setFamilies({value});
        } else if (key == QLatin1String("size")) {
            bool ok = false;
            int size = value.toInt(&ok);
            if (!ok || size <= 0) {
                return false;
            }
            font.setPixelSize(size);
        } else if (key == QLatin1String("bold") || key == QLatin1String("italic") ||
                   key == QLatin1String("underline")) {
            bool on = false;
            if (!ParseBool(value, on)) {
                return false;
            }
            if (key == QLatin1String("bold")) {
                font.setBold(on);
            } else if (key == QLatin1String("italic")) {
                font.setItalic(on);
            } else {
                font.setUnderline(on);
            }
        } else {
            return false;
        }
    }
    out = font;
    return true;
}

// Both converters go through std::string because the layout parsers take one.
bool ParseMargins(const QString& text, layout::Margins& out) {
    return layout::ParseMargins(text.toStdString(), out);
}

bool ParseInt(const QString& text, int& out) {
    return layout::ParseInt(text.toStdString(), out);
}

}  // namespace kit
