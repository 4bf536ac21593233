/*
 * Draws a vertical scroll bar whose position is a 64-bit pixel offset into content from 0 to
 * content - page. The thumb's length and place are derived from these values on each paint and
 * mouse event, so there is no cached geometry to refresh. Changes made by the owner (SetRange,
 * SetPos) only repaint. Changes from the mouse go through MoveTo, which also emits scrolled; the
 * owner therefore hears only of user scrolling.
 */
#include "kit/list/scrollbar.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "kit/core/skin.h"

namespace kit {
namespace {

// The thumb never gets shorter than this, unless the bar itself is shorter.
constexpr int kMinThumb = 24;

}  // namespace

SScrollBar::SScrollBar(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
}

void SScrollBar::SetSkin(const SSkinScrollbar* skin) {
    m_skin = skin;
    update();
}

void SScrollBar::SetRange(qint64 content, int page) {
    m_content = std::max<qint64>(0, content);
    m_page = std::max(0, page);
    // The current position is clamped again, since a smaller range can leave it past the new
    // maximum.
    m_pos = std::clamp<qint64>(m_pos, 0, MaxPos());
    update();
}

qint64 SScrollBar::MaxPos() const {
    return std::max<qint64>(0, m_content - m_page);
}

void SScrollBar::SetPos(qint64 pos) {
    pos = std::clamp<qint64>(pos, 0, MaxPos());
    if (pos != m_pos) {
        m_pos = pos;
        update();
    }
}

QRect SScrollBar::ThumbRect() const {
    // With nothing to scroll, the thumb fills the whole bar.
    if (m_content <= 0 || m_content <= m_page) {
        return rect();
    }
    const int track = height();
    // Example: track 200, page 100, content 1000: length 20 is raised to 24. With maxPos 900 and
    // position 450, top = 176 * 450 / 900 = 88.
    int length = static_cast<int>(static_cast<double>(track) * m_page / m_content);
    length = std::clamp(length, std::min(kMinThumb, track), track);
    const qint64 maxPos = MaxPos();
    int top =
        maxPos > 0 ? static_cast<int>(static_cast<double>(track - length) * m_pos / maxPos) : 0;
    return QRect(0, top, width(), length);
}

void SScrollBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int state = isEnabled() ? 0 : 3;
    // States: 3 disabled, 2 dragging, 1 hovered, 0 normal; disabled wins over the others.
    const int thumbState = !isEnabled() ? 3 : m_dragging ? 2 : m_thumbHover ? 1 : 0;
    if (m_skin) {
        m_skin->DrawPart(painter, rect(), SSkinScrollbar::kRail, state);
        m_skin->DrawPart(painter, ThumbRect().adjusted(2, 0, -2, 0), SSkinScrollbar::kThumb,
                         thumbState);
    } else {
        // Without a skin, fixed colours are used, and the thumb is inset from the rail's edges.
        painter.fillRect(rect(), QColor(0xf0, 0xf0, 0xf0));
        painter.fillRect(ThumbRect().adjusted(3, 1, -3, -1), QColor(0xcf, 0xd1, 0xd3));
    }
}

void SScrollBar::MoveTo(qint64 pos) {
    pos = std::clamp<qint64>(pos, 0, MaxPos());
    if (pos != m_pos) {
        m_pos = pos;
        update();
        emit scrolled(m_pos);
    }
}

void SScrollBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint p = event->position().toPoint();
    const QRect thumb = ThumbRect();
    if (thumb.contains(p)) {
        m_dragging = true;
        // The grab offset keeps the thumb at the same spot under the pointer while dragging.
        m_grabOffset = p.y() - thumb.top();
        update();
    } else {
        // A press above the thumb scrolls back one page, below it forward one page; MoveTo clamps
        // the result.
        MoveTo(m_pos + (p.y() < thumb.top() ? -m_page : m_page));
    }
}

void SScrollBar::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (m_dragging) {
        const QRect thumb = ThumbRect();
        const int free = height() - thumb.height();
        if (free > 0) {
            const int top = std::clamp(p.y() - m_grabOffset, 0, free);
            // The thumb's top maps linearly onto 0..MaxPos: with 176 free pixels and a 900 pixel
            // maximum, a top of 88 gives position 450.
            MoveTo(static_cast<qint64>(static_cast<double>(top) / free * MaxPos()));
        }
        return;
    }
    const bool hover = ThumbRect().contains(p);
    if (hover != m_thumbHover) {
        m_thumbHover = hover;
        update();
    }
}

void SScrollBar::mouseReleaseEvent(QMouseEvent*) {
    if (m_dragging) {
        m_dragging = false;
        update();
    }
}

void SScrollBar::leaveEvent(QEvent*) {
    m_thumbHover = false;
    update();
}

}  // namespace kit
