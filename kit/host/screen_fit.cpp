#include "kit/host/screen_fit.h"

#include <algorithm>

namespace kit {
namespace {

qint64 OverlapArea(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<qint64>(common.width()) * common.height();
}

// The rectangle shrunk to the area (keeping the minimum) and moved inside it.
QRect FitInside(QRect r, const QRect& area, const QSize& minimum) {
    r.setWidth(std::max(std::min(r.width(), area.width()), minimum.width()));
    r.setHeight(std::max(std::min(r.height(), area.height()), minimum.height()));
    // Past the right or bottom edge the window moves back; the left and top edges win when it
    // is larger than the area, so that the caption stays reachable.
    r.moveLeft(std::max(std::min(r.left(), area.right() + 1 - r.width()), area.left()));
    r.moveTop(std::max(std::min(r.top(), area.bottom() + 1 - r.height()), area.top()));
    return r;
}

}  // namespace

QRect PlaceOnScreen(const SPlacementRequest& request) {
    const QSize size = request.size.expandedTo(request.minimum);
    if (request.screens.isEmpty()) {
        return request.remembered.isEmpty() ? QRect(QPoint(0, 0), size) : request.remembered;
    }
    if (!request.remembered.isEmpty()) {
        const QRect* best = nullptr;
        qint64 bestArea = 0;
        for (const QRect& screen : request.screens) {
            const qint64 area = OverlapArea(screen, request.remembered);
            if (area > bestArea) {
                best = &screen;
                bestArea = area;
            }
        }
        if (best) {
            return FitInside(request.remembered, *best, request.minimum);
        }
    }
    QRect area = request.screens.front();
    for (const QRect& screen : request.screens) {
        if (screen.contains(request.pointer)) {
            area = screen;
            break;
        }
    }
    QRect r(QPoint(0, 0), size);
    r = FitInside(r, area, request.minimum);
    r.moveCenter(area.center());
    return FitInside(r, area, request.minimum);
}

}  // namespace kit
