/*
 * Computes child rectangles for three container kinds from plain data. Arrange sends absolute
 * containers to ArrangeAbsolute, which places each child by its pos coordinates against the
 * content rectangle and the previous visible sibling. Boxes go to ArrangeBox, which measures every
 * child in a first pass, splits the leftover main-axis space by weight and then places the
 * children in a second pass. NaturalSize reuses ArrangeAbsolute on an empty content box, or sums
 * box sizes and margins, and then adds padding; Deflate gives the content rectangle the other
 * functions take.
 */
#include "kit/layout/layout_engine.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kit::layout {
namespace {

// Maps one coordinate to a pixel position along one axis. With content x=10 and w=200, "-20" (End)
// gives 10+200-20=190, "|5" (Centre) gives 10+100+5=115, and "[3" gives the previous sibling's far
// edge plus 3. The trailing return only runs for a value outside the enum.
int Resolve(const PosCoord& c, int origin, int extent, int prevFar) {
    switch (c.kind) {
        case PosKind::Start:
            return origin + c.value;
        case PosKind::End:
            return origin + extent - c.value;
        case PosKind::Prev:
            return prevFar + c.value;
        case PosKind::Centre:
            return origin + extent / 2 + c.value;
    }
    return origin;
}

// One extent of a child placed by its top-left corner: pixels, natural size, or up to the
// parent's far content edge.
int AbsoluteExtent(int wanted, int natural, int start, int contentFar) {
    // Fill stretches from the start to the far content edge and is clamped at zero: start 30 and
    // far edge 210 give 180, and a start past the edge gives 0.
    if (wanted == kSizeFill) {
        return std::max(0, contentFar - start);
    }
    if (wanted == kSizeContent) {
        return natural;
    }
    return wanted;
}

// With four coordinates a child takes all its edges from pos and ignores size; with two, pos gives
// its top-left corner; with none, the corner is the content origin. Each placed child becomes the
// previous sibling of the next one.
void ArrangeAbsolute(const Rect& content, std::span<ChildBox> children) {
    // Without a previous sibling a [n coordinate counts from the content's own start edges.
    Rect prev{content.x, content.y, 0, 0};
    for (ChildBox& child : children) {
        // Hidden children get a zero rectangle and leave prev as it was, so a following [n still
        // measures from the last visible sibling.
        if (!child.takesSpace) {
            child.rect = Rect{content.x, content.y, 0, 0};
            continue;
        }
        const PosSpec& pos = child.params.pos;
        const SizeSpec& size = child.params.size;
        if (pos.count == 4) {
            int l = Resolve(pos.coord[0], content.x, content.w, prev.right());
            int t = Resolve(pos.coord[1], content.y, content.h, prev.bottom());
            int r = Resolve(pos.coord[2], content.x, content.w, prev.right());
            int b = Resolve(pos.coord[3], content.y, content.h, prev.bottom());
            // A right or bottom edge that resolves before the left or top one gives zero extent
            // rather than a negative one.
            child.rect = Rect{l, t, std::max(0, r - l), std::max(0, b - t)};
        } else {
            int x = content.x;
            int y = content.y;
            if (pos.count == 2) {
                x = Resolve(pos.coord[0], content.x, content.w, prev.right());
                y = Resolve(pos.coord[1], content.y, content.h, prev.bottom());
            }
            int w = AbsoluteExtent(size.w, child.natural.w, x, content.right());
            int naturalH = child.natural.h;
            // The width is settled first so that wrapped content can derive its height from it.
            if (size.h == kSizeContent && child.heightForWidth) {
                naturalH = child.heightForWidth(w);
            }
            int h = AbsoluteExtent(size.h, naturalH, y, content.bottom());
            child.rect = Rect{x, y, w, h};
        }
        prev = child.rect;
    }
}

// Per-child measurements for ArrangeBox along the box direction (main) and across it (cross),
// indexed like the children.
struct BoxItem {
    int main = 0;
    int cross = 0;
    double weight = 0;
};

void ArrangeBox(bool horizontal, const Rect& content, std::span<ChildBox> children) {
    const int mainExtent = horizontal ? content.w : content.h;
    const int crossExtent = horizontal ? content.h : content.w;
    std::vector<BoxItem> items(children.size());
    int used = 0;
    double weightSum = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const ChildBox& child = children[i];
        // Hidden children keep a zero BoxItem, so they add nothing to used and are skipped by the
        // weighted split.
        if (!child.takesSpace) {
            continue;
        }
        const Margins& e = child.params.extend;
        const int mainSpec = horizontal ? child.params.size.w : child.params.size.h;
        const int crossSpec = horizontal ? child.params.size.h : child.params.size.w;
        const int crossMargins = horizontal ? e.t + e.b : e.l + e.r;
        BoxItem& item = items[i];
        item.weight = child.params.weight;
        auto crossSize = [&](int mainSize) {
            if (crossSpec == kSizeFill) {
                return std::max(0, crossExtent - crossMargins);
            }
            if (crossSpec == kSizeContent) {
                if (horizontal) {
                    return child.heightForWidth ? child.heightForWidth(mainSize) : child.natural.h;
                }
                return child.natural.w;
            }
            return crossSpec;
        };
        // A horizontal box knows a child's width before its height; a vertical box its width
        // (the cross size) before its height, which a wrapped text derives from the width.
        if (horizontal) {
            // A main size that fills the box starts at 0 and grows only through its weight.
            item.main = mainSpec >= 0 ? mainSpec : (mainSpec == kSizeContent ? child.natural.w : 0);
            item.cross = crossSize(item.main);
        } else {
            item.cross = crossSize(0);
            if (mainSpec >= 0) {
                item.main = mainSpec;
            } else if (mainSpec == kSizeContent) {
                item.main =
                    child.heightForWidth ? child.heightForWidth(item.cross) : child.natural.h;
            }
        }
        // Filling along the box's direction means taking the remaining space.
        if (mainSpec == kSizeFill && item.weight <= 0) {
            // Fill along the main axis gets weight 1 by default; an explicit positive weight is
            // kept.
            item.weight = 1;
        }
        used += item.main + (horizontal ? e.l + e.r : e.t + e.b);
        if (item.weight > 0) {
            weightSum += item.weight;
        }
    }

    // The remaining space (negative when the children overflow) goes to the weighted children
    // in proportion to their weights; rounding the running total keeps the sum exact.
    const int remaining = mainExtent - used;
    // With weights 1,1,1 and 10 pixels left, acc runs 3.33, 6.67, 10 and rounds to 3, 7, 10, so
    // the shares are 3, 4, 3 and sum to exactly 10. A negative remainder shrinks the weighted
    // children, each clamped at zero.
    if (weightSum > 0) {
        double acc = 0;
        int given = 0;
        for (BoxItem& item : items) {
            if (item.weight <= 0) {
                continue;
            }
            acc += remaining * item.weight / weightSum;
            int share = static_cast<int>(std::lround(acc)) - given;
            given += share;
            item.main = std::max(0, item.main + share);
        }
    }

    int cursor = horizontal ? content.x : content.y;
    const int crossOrigin = horizontal ? content.y : content.x;
    for (size_t i = 0; i < children.size(); ++i) {
        ChildBox& child = children[i];
        if (!child.takesSpace) {
            child.rect = Rect{content.x, content.y, 0, 0};
            continue;
        }
        const Margins& e = child.params.extend;
        const BoxItem& item = items[i];
        const int before = horizontal ? e.l : e.t;
        const int after = horizontal ? e.r : e.b;
        const int crossBefore = horizontal ? e.t : e.l;
        const int crossAfter = horizontal ? e.b : e.r;
        // The cursor advances by the leading margin, the item's main size and the trailing margin;
        // unweighted children that overflow run past the content's far edge.
        cursor += before;
        int crossPos = crossOrigin + crossBefore;
        switch (child.params.gravity) {
            case Gravity::Start:
                break;
            case Gravity::Centre:
                // Centre splits the cross space left after margins and size: a cross extent of
                // 100, no margins and an item of 40 give an offset of 30.
                crossPos += (crossExtent - crossBefore - crossAfter - item.cross) / 2;
                break;
            case Gravity::End:
                // End aligns the item's far side with the content's far edge, less the trailing
                // cross margin.
                crossPos = crossOrigin + crossExtent - crossAfter - item.cross;
                break;
        }
        child.rect = horizontal ? Rect{cursor, crossPos, item.main, item.cross}
                                : Rect{crossPos, cursor, item.cross, item.main};
        cursor += item.main + after;
    }
}

}  // namespace

void Arrange(BoxKind kind, const Rect& content, std::span<ChildBox> children) {
    switch (kind) {
        case BoxKind::Absolute:
            ArrangeAbsolute(content, children);
            break;
        case BoxKind::HBox:
            ArrangeBox(true, content, children);
            break;
        case BoxKind::VBox:
            ArrangeBox(false, content, children);
            break;
    }
}

Size NaturalSize(BoxKind kind, const Margins& padding, std::span<const ChildBox> children) {
    Size size;
    if (kind == BoxKind::Absolute) {
        // Lay the children out in an empty content box: what ends up right of or below its
        // origin is what the container must show.
        // Children anchored to the far edge or the centre follow the container's size
        // instead of asking for one, so only edges measured from the start count.
        std::vector<ChildBox> copy(children.begin(), children.end());
        // With a zero content rectangle at the origin, fill sizes collapse to zero and End or
        // Centre coordinates resolve around the origin, which is why fromStart filters those
        // children out below.
        ArrangeAbsolute(Rect{}, copy);
        auto fromStart = [](const PosSpec& pos, int axis) {
            auto ok = [](const PosCoord& c) {
                return c.kind == PosKind::Start || c.kind == PosKind::Prev;
            };
            // A child without pos sits at the origin and counts on both axes. With two coordinates
            // only this axis's start one is checked; with four, the far one is checked too.
            if (pos.count == 0) {
                return true;
            }
            return ok(pos.coord[axis]) && (pos.count == 2 || ok(pos.coord[axis + 2]));
        };
        for (const ChildBox& child : copy) {
            if (!child.takesSpace) {
                continue;
            }
            if (fromStart(child.params.pos, 0)) {
                size.w = std::max(size.w, child.rect.right());
            }
            if (fromStart(child.params.pos, 1)) {
                size.h = std::max(size.h, child.rect.bottom());
            }
        }
    } else {
        const bool horizontal = kind == BoxKind::HBox;
        int main = 0;
        int cross = 0;
        for (const ChildBox& child : children) {
            if (!child.takesSpace) {
                continue;
            }
            const Margins& e = child.params.extend;
            // Fill and content sizes fall back to the natural size here; along the main axis a
            // filling child then adds only its margins.
            int w = child.params.size.w >= 0 ? child.params.size.w : child.natural.w;
            int h = child.params.size.h >= 0 ? child.params.size.h : child.natural.h;
            if (child.params.size.h == kSizeContent && child.heightForWidth) {
                h = child.heightForWidth(w);
            }
            if (horizontal) {
                main += (child.params.size.w == kSizeFill ? 0 : w) + e.l + e.r;
                cross = std::max(cross, h + e.t + e.b);
            } else {
                main += (child.params.size.h == kSizeFill ? 0 : h) + e.t + e.b;
                cross = std::max(cross, w + e.l + e.r);
            }
        }
        size = horizontal ? Size{main, cross} : Size{cross, main};
    }
    size.w = std::max(0, size.w + padding.l + padding.r);
    size.h = std::max(0, size.h + padding.t + padding.b);
    return size;
}

// Each extent is clamped at zero: a width of 100 with left padding 10 and right padding 20 gives
// 70, and padding wider than the rectangle gives 0.
Rect Deflate(const Rect& rect, const Margins& padding) {
    return Rect{rect.x + padding.l, rect.y + padding.t, std::max(0, rect.w - padding.l - padding.r),
                std::max(0, rect.h - padding.t - padding.b)};
}

}  // namespace kit::layout
