// The keyboard side of the base control: a clickable control that has the focus is activated
// by Space or Enter, and shows a ring while it has the focus.
#include <QKeyEvent>
#include <QPainter>

#include "kit/controls/window.h"

namespace kit {
namespace {

const QColor kFocusRing(0x1A, 0x73, 0xE8);

}  // namespace

void SWindow::UpdateFocusVisible(Qt::FocusReason reason) {
    // The window coming back to the front keeps the ring as it was.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        m_focusVisible = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
                         reason == Qt::ShortcutFocusReason || reason == Qt::OtherFocusReason;
    }
}

void SWindow::SetFocusVisible(bool visible) {
    m_focusVisible = visible;
    update();
}

bool SWindow::Activate() {
    if (!m_clickable || !isEnabled() || !isVisible()) {
        return false;
    }
    OnClick();
    return true;
}

void SWindow::DrawFocusRing(QPainter& painter) {
    if (m_clickable && hasFocus() && m_focusVisible) {
        PaintFocusRing(painter);
    }
}

void SWindow::PaintFocusRing(QPainter& painter) {
    if (width() < 6 || height() < 6) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(kFocusRing, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    painter.restore();
}

void SWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (m_clickable && plain &&
        (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        if (!event->isAutoRepeat()) {
            Activate();
        }
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SWindow::focusInEvent(QFocusEvent* event) {
    UpdateFocusVisible(event->reason());
    update();
    QWidget::focusInEvent(event);
}

void SWindow::focusOutEvent(QFocusEvent* event) {
    update();
    QWidget::focusOutEvent(event);
}

}  // namespace kit
