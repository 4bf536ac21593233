/*
 * Turns the text of layout attributes into the engine's plain types. Each public parser trims or
 * splits its text and checks every part into locals before it writes its output. Comma lists go
 * through SplitCommas. Each pos coordinate goes through ParseCoord, which reads a prefix choosing
 * the edge to measure from and then an unsigned number.
 */
#include "kit/layout/layout_parse.h"

#include <charconv>
#include <string>
#include <vector>

namespace kit::layout {
namespace {

std::string_view Trim(std::string_view s) {
    // Only spaces and tabs count as blanks; any other whitespace stays and makes the later number
    // parsing fail.
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

// Always yields at least one part: "" gives one empty part, and "1,,2" gives three parts with an
// empty middle, which the callers' number parsers then reject.
std::vector<std::string_view> SplitCommas(std::string_view text) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        size_t comma = text.find(',', start);
        parts.push_back(
            Trim(text.substr(start, comma == std::string_view::npos ? comma : comma - start)));
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return parts;
}

bool ParseUnsigned(std::string_view s, int& out) {
    if (s.empty()) {
        return false;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // from_chars accepts a leading minus for int, so value < 0 rejects it here; overflow and
    // trailing characters fail as well.
    if (ec != std::errc() || end != s.data() + s.size() || value < 0) {
        return false;
    }
    out = value;
    return true;
}

bool ParseCoord(std::string_view s, PosCoord& out) {
    if (s.empty()) {
        return false;
    }
    PosCoord c;
    switch (s.front()) {
        case '-':
            c.kind = PosKind::End;
            s.remove_prefix(1);
            break;
        case '[':
            c.kind = PosKind::Prev;
            s.remove_prefix(1);
            break;
        case '|':
            c.kind = PosKind::Centre;
            s.remove_prefix(1);
            break;
        default:
            c.kind = PosKind::Start;
            break;
    }
    // After [ and | a sign is part of the offset: "[-5" is five pixels before the edge.
    bool negative = false;
    // Only Prev and Centre take a sign after their prefix. "-0" is End with 0, which differs from
    // "0" at the start edge, and "--5" fails because the second minus reaches ParseUnsigned.
    if (c.kind != PosKind::End && c.kind != PosKind::Start && !s.empty() && s.front() == '-') {
        negative = true;
        s.remove_prefix(1);
    }
    int value = 0;
    if (!ParseUnsigned(s, value)) {
        return false;
    }
    c.value = negative ? -value : value;
    out = c;
    return true;
}

}  // namespace

bool ParsePos(std::string_view text, PosSpec& out) {
    std::vector<std::string_view> parts = SplitCommas(text);
    // One or three coordinates are rejected; the stored count is what ArrangeAbsolute checks for 2
    // or 4.
    if (parts.size() != 2 && parts.size() != 4) {
        return false;
    }
    PosSpec parsed;
    parsed.count = static_cast<int>(parts.size());
    for (size_t i = 0; i < parts.size(); ++i) {
        if (!ParseCoord(parts[i], parsed.coord[i])) {
            return false;
        }
    }
    out = parsed;
    return true;
}

bool ParseSize(std::string_view text, SizeSpec& out) {
    std::vector<std::string_view> parts = SplitCommas(text);
    if (parts.size() != 2) {
        return false;
    }
    int v[2];
    for (int i = 0; i < 2; ++i) {
        // Values below kSizeFill are rejected, so each side is -2, -1 or a pixel count.
        if (!ParseInt(parts[i], v[i]) || v[i] < kSizeFill) {
            return false;
        }
    }
    out = SizeSpec{v[0], v[1]};
    return true;
}

bool ParseMargins(std::string_view text, Margins& out) {
    std::vector<std::string_view> parts = SplitCommas(text);
    int v[4];
    // One value applies to all four sides, and two or three values fail. Negative margins are
    // accepted.
    if (parts.size() == 1) {
        if (!ParseInt(parts[0], v[0])) {
            return false;
        }
        out = Margins{v[0], v[0], v[0], v[0]};
        return true;
    }
    if (parts.size() != 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!ParseInt(parts[i], v[i])) {
            return false;
        }
    }
    out = Margins{v[0], v[1], v[2], v[3]};
    return true;
}

bool ParseBoxKind(std::string_view text, BoxKind& out) {
    text = Trim(text);
    if (text == "hbox") {
        out = BoxKind::HBox;
    } else if (text == "vbox") {
        out = BoxKind::VBox;
    } else if (text.empty() || text == "absolute") {
        out = BoxKind::Absolute;
    } else {
        return false;
    }
    return true;
}

bool ParseGravity(std::string_view text, Gravity& out) {
    text = Trim(text);
    if (text == "center") {
        out = Gravity::Centre;
    } else if (text == "left" || text == "top") {
        out = Gravity::Start;
    } else if (text == "right" || text == "bottom") {
        out = Gravity::End;
    } else {
        return false;
    }
    return true;
}

bool ParseInt(std::string_view text, int& out) {
    text = Trim(text);
    if (text.empty()) {
        return false;
    }
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be the number: "12px" and "+3" fail, and so does a value outside
    // the range of int.
    if (ec != std::errc() || end != text.data() + text.size()) {
        return false;
    }
    out = value;
    return true;
}

bool ParseWeight(std::string_view text, double& out) {
    text = Trim(text);
    if (text.empty()) {
        return false;
    }
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The negated comparison also rejects NaN, which from_chars can produce from "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !(value >= 0)) {
        return false;
    }
    out = value;
    return true;
}

}  // namespace kit::layout
