#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include "kit/layout/layout_types.h"

// Parsers of attribute values that are Qt types. Each returns false for a malformed value.
namespace kit {

/// "#rgb", "#rrggbb", "#rrggbbaa" (alpha last), "rgb(r,g,b)" or "rgba(r,g,b,a)".
bool ParseColor(const QString& text, QColor& out);
/// "0" or "1".
bool ParseBool(const QString& text, bool& out);
/// "face:微软雅黑,size:12" with optional "bold:1", "italic:1", "underline:1"; unnamed parts
/// keep the value of `base`. The size is the character height in pixels.
bool ParseFont(const QString& text, const QFont& base, QFont& out);
bool ParseMargins(const QString& text, layout::Margins& out);
bool ParseInt(const QString& text, int& out);

}  // namespace kit
