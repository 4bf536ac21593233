#pragma once

#include <QString>

namespace kit {

/// The kit's translate hook. Every text a layout, the menu template or the string table gives
/// a control (text, cueText, title, tip, combo box and menu items, "@string/" values) passes
/// through it as it is applied: it is looked up in the application's Qt translators under the
/// context kLayoutTextContext and comes back unchanged when none has it. The layouts hold the
/// source language's text (Chinese).
QString TranslateLayoutText(const QString& text);

inline constexpr const char* kLayoutTextContext = "layout";

}  // namespace kit
