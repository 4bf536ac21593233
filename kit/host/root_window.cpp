/*
 * The root control of a host window. When the host's frame is opaque, it paints the visible window
 * area white with an optional one-pixel border. It also lets the user resize a frameless host by
 * pressing in its resize margins. EdgesAt turns a point into the edges under it. mousePressEvent
 * first asks the platform for a system resize; only if that is refused does it record the press,
 * which mouseMoveEvent then turns into host geometry until mouseReleaseEvent ends the drag. Hover
 * cursors come from the same edge test.
 */
#include "kit/host/root_window.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "kit/host/host_wnd.h"

namespace kit {

const SAttrTable<SRootWindow>& SRootWindow::AttrTable() {
    static const SAttrTable<SRootWindow> table{};
    return table;
}

SRootWindow::SRootWindow(SHostWnd* host) : SWindow(host), m_host(host) {
    // Move events then arrive without a button held, which the cursor changes over the margins
    // need.
    setMouseTracking(true);
}

void SRootWindow::OnPaintBackground(QPainter& painter) {
    if (!m_host->IsOpaqueFrame()) {
        SWindow::OnPaintBackground(painter);
        return;
    }
    const int inset = m_host->FrameInset();
    const QRect visible(inset, inset, m_host->width(), m_host->height());
    painter.fillRect(visible, Qt::white);
    SWindow::OnPaintBackground(painter);
    if (m_host->HasFrameBorder()) {
        painter.save();
        painter.setPen(QPen(m_host->FrameColor(), 1));
        painter.setBrush(Qt::NoBrush);
        // Shrinking the rectangle by one keeps the one-pixel border inside it. With inset 10 and a
        // host 400 wide, the border runs from x 10 to x 409.
        painter.drawRect(visible.adjusted(0, 0, -1, -1));
        painter.restore();
    }
}

Qt::Edges SRootWindow::EdgesAt(const QPoint& pos) const {
    Qt::Edges edges;
    // Reports no edges when the host is not resizable or is maximized, so presses and cursors fall
    // through to normal handling.
    if (!m_host->IsResizable() || m_host->isMaximized()) {
        return edges;
    }
    // The margin is measured from the window's edges, which lie inside the root while the
    // shadow is cut off.
    const QPoint at = pos - QPoint(m_host->FrameInset(), m_host->FrameInset());
    const QMargins& m = m_host->ResizeMargins();
    // With a left margin of 4, x 0 to 3 is the left edge; with a right margin of 4 and width 400,
    // x 396 and above is the right edge.
    if (at.x() < m.left()) {
        edges |= Qt::LeftEdge;
    } else if (at.x() >= m_host->width() - m.right()) {
        edges |= Qt::RightEdge;
    }
    if (at.y() < m.top()) {
        edges |= Qt::TopEdge;
    } else if (at.y() >= m_host->height() - m.bottom()) {
        edges |= Qt::BottomEdge;
    }
    return edges;
}

void SRootWindow::mousePressEvent(QMouseEvent* event) {
    Qt::Edges edges = EdgesAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !edges) {
        SWindow::mousePressEvent(event);
        return;
    }
    event->accept();
    QWindow* handle = m_host->windowHandle();
    // If the platform accepts a system resize, it runs the drag itself; otherwise the manual
    // tracking below takes over.
    if (handle && handle->startSystemResize(edges)) {
        return;
    }
    m_dragEdges = edges;
    m_pressGlobal = event->globalPosition().toPoint();
    m_startGeometry = m_host->geometry();
}

void SRootWindow::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragEdges) {
        // Each move applies the total offset from the press point to the starting geometry, so
        // rounding never accumulates.
        QPoint d = event->globalPosition().toPoint() - m_pressGlobal;
        QRect g = m_startGeometry;
        const QSize minimum = m_host->minimumSize().expandedTo(QSize(100, 80));
        if (m_dragEdges & Qt::LeftEdge) {
            // The left edge stops a minimum width short of the right edge. With right 499, minimum
            // 100 and a drag of 450, it stops at 399.
            g.setLeft(std::min(g.left() + d.x(), g.right() - minimum.width()));
        }
        if (m_dragEdges & Qt::RightEdge) {
            g.setRight(std::max(g.right() + d.x(), g.left() + minimum.width()));
        }
        if (m_dragEdges & Qt::TopEdge) {
            g.setTop(std::min(g.top() + d.y(), g.bottom() - minimum.height()));
        }
        if (m_dragEdges & Qt::BottomEdge) {
            g.setBottom(std::max(g.bottom() + d.y(), g.top() + minimum.height()));
        }
        m_host->setGeometry(g);
        return;
    }
    Qt::Edges edges = EdgesAt(event->position().toPoint());
    // Top-left and bottom-right corners get one diagonal cursor, the other two corners the other
    // diagonal.
    if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeFDiagCursor);
    } else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge)) {
        setCursor(Qt::SizeBDiagCursor);
    } else if (edges & (Qt::LeftEdge | Qt::RightEdge)) {
        setCursor(Qt::SizeHorCursor);
    } else if (edges) {
        setCursor(Qt::SizeVerCursor);
    } else {
        unsetCursor();
    }
    SWindow::mouseMoveEvent(event);
}

void SRootWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragEdges) {
        // A release that ends a manual drag is consumed and not passed on.
        m_dragEdges = {};
        event->accept();
        return;
    }
    SWindow::mouseReleaseEvent(event);
}

}  // namespace kit
