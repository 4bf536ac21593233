/*
 * A caption bar that moves its top-level window on a left-button drag, and maximises or restores
 * the host on a double click. A press first asks the window system to move the window. Only if
 * that fails do the move and release handlers drag the window by hand from the stored grab offset.
 */
#include "kit/controls/caption.h"

#include <QMouseEvent>
#include <QWindow>

#include "kit/core/messages.h"
#include "kit/host/host_wnd.h"

namespace kit {

const SAttrTable<SCaption>& SCaption::AttrTable() {
    static const SAttrTable<SCaption> table{};
    return table;
}

SCaption::SCaption(QWidget* parent) : SWindow(parent) {}

void SCaption::mousePressEvent(QMouseEvent* event) {
    QWidget* top = window();
    if (event->button() != Qt::LeftButton || top->isMaximized()) {
        SWindow::mousePressEvent(event);
        return;
    }
    event->accept();
    if (top->windowHandle() && top->windowHandle()->startSystemMove()) {
        return;
    }
    m_dragging = true;
    // The cursor's distance from the frame corner: a cursor at (500,300) and a frame at (400,250)
    // give (100,50), so a move to (520,310) places the frame at (420,260).
    m_grabOffset = event->globalPosition().toPoint() - top->frameGeometry().topLeft();
}

void SCaption::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging) {
        window()->move(event->globalPosition().toPoint() - m_grabOffset);
        event->accept();
        return;
    }
    SWindow::mouseMoveEvent(event);
}

void SCaption::mouseReleaseEvent(QMouseEvent* event) {
    if (m_dragging) {
        m_dragging = false;
        event->accept();
        return;
    }
    SWindow::mouseReleaseEvent(event);
}

void SCaption::mouseDoubleClickEvent(QMouseEvent* event) {
    SHostWnd* host = GetHostWnd();
    if (event->button() != Qt::LeftButton || !host || !host->IsResizable()) {
        SWindow::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    host->SendMessage(WM_SYSCOMMAND, host->isMaximized() ? SC_RESTORE : SC_MAXIMIZE);
}

}  // namespace kit
