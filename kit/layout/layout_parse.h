#pragma once

#include <string_view>

#include "kit/layout/layout_types.h"

// Parsers of the layout attributes' text values. Each returns false for a malformed value and
// then leaves its output untouched, so a caller can report the attribute and keep the old value.
namespace kit::layout {

/// "pos": 2 or 4 comma-separated coordinates, each n, -n, -0, [n or |n.
bool ParsePos(std::string_view text, PosSpec& out);
/// "size": w,h with -1 (content) and -2 (fill parent) allowed.
bool ParseSize(std::string_view text, SizeSpec& out);
/// "padding", "extend", "margin", "inset": one value for all four sides or l,t,r,b.
bool ParseMargins(std::string_view text, Margins& out);
/// "layout": "hbox", "vbox", or "" / "absolute" for placement by "pos".
bool ParseBoxKind(std::string_view text, BoxKind& out);
/// "layout_gravity": "left"/"top", "center", "right"/"bottom".
bool ParseGravity(std::string_view text, Gravity& out);
/// A plain signed integer, e.g. "extend_left" or "show".
bool ParseInt(std::string_view text, int& out);
/// A non-negative decimal number, e.g. "weight".
bool ParseWeight(std::string_view text, double& out);

}  // namespace kit::layout
