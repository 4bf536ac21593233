#pragma once

#include <functional>

// Plain data of the layout engine. Nothing here knows about widgets: a container hands the
// engine one ChildBox per child and gets rectangles back, so the rules can be tested as data.
namespace kit::layout {

struct Size {
    int w = 0;
    int h = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int right() const { return x + w; }
    int bottom() const { return y + h; }
    bool operator==(const Rect&) const = default;
};

struct Margins {
    int l = 0;
    int t = 0;
    int r = 0;
    int b = 0;
    bool operator==(const Margins&) const = default;
};

/// How one coordinate of "pos" is measured.
enum class PosKind {
    Start,   ///< n: from the parent's left or top content edge
    End,     ///< -n, -0: from the parent's right or bottom content edge
    Prev,    ///< [n: after the previous sibling's right (x) or bottom (y) edge
    Centre,  ///< |n: from the parent's centre
};

struct PosCoord {
    PosKind kind = PosKind::Start;
    int value = 0;
    bool operator==(const PosCoord&) const = default;
};

/// "pos" with 0 (absent), 2 (top-left corner) or 4 (all edges) coordinates.
struct PosSpec {
    int count = 0;
    PosCoord coord[4];
    bool operator==(const PosSpec&) const = default;
};

/// Special values of "size": the content's natural size, or the whole parent.
constexpr int kSizeContent = -1;
constexpr int kSizeFill = -2;

struct SizeSpec {
    int w = kSizeContent;
    int h = kSizeContent;
    bool operator==(const SizeSpec&) const = default;
};

enum class BoxKind { Absolute, HBox, VBox };

/// Placement across a box's direction ("layout_gravity").
enum class Gravity { Start, Centre, End };

/// What a child says about its own placement.
struct LayoutParams {
    PosSpec pos;
    SizeSpec size;
    double weight = 0;  ///< share of a box's remaining space
    Margins extend;     ///< outer margins inside a box
    Gravity gravity = Gravity::Start;
};

/// One child as the engine sees it.
struct ChildBox {
    LayoutParams params;
    /// False for a hidden child with "display" 0: it takes no space and is not the
    /// "previous sibling" of a [n coordinate.
    bool takesSpace = true;
    Size natural;
    /// Optional: the natural height at a given width (wrapped text).
    std::function<int(int)> heightForWidth;
    Rect rect;  ///< result
};

}  // namespace kit::layout
