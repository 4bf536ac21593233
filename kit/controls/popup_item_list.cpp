/*
 * A frameless popup list of items; subclasses supply the item count, the item geometry and what a
 * pick does. It tracks the hover item from the mouse and from the Up and Down keys. A release on
 * an item or Enter chooses. Escape or a release outside closes it, and it deletes itself when
 * closed.
 */
#include "kit/controls/popup_item_list.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

namespace kit {

void SPopupItemList::SetOwnerWindow(QWidget* owner) {
    QWindow* parent = owner ? owner->window()->windowHandle() : nullptr;
    if (!parent) {
        return;
    }
    // Creates the native window so that windowHandle() is not null.
    winId();
    // Ties the popup to the owner's top-level window.
    windowHandle()->setTransientParent(parent);
}

SPopupItemList::SPopupItemList() : QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Hover follows the mouse with no button held.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

void SPopupItemList::SetHover(int index) {
    m_hover = index;
    // A screen reader follows the keyboard's highlight as the focus.
    if (index >= 0 && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::Focus);
        event.setChild(index);
        QAccessible::updateAccessibility(&event);
    }
}

int SPopupItemList::ItemAt(const QPoint& pos) const {
    for (int i = 0; i < ItemCount(); ++i) {
        if (ItemRect(i).contains(pos)) {
            return i;
        }
    }
    // A linear scan; a point in the margin or past the last item gives -1.
    return -1;
}

void SPopupItemList::mouseMoveEvent(QMouseEvent* event) {
    int hover = ItemAt(event->position().toPoint());
    if (hover != m_hover) {
        m_hover = hover;
        update();
    }
}

void SPopupItemList::leaveEvent(QEvent*) {
    m_hover = -1;
    update();
}

void SPopupItemList::mouseReleaseEvent(QMouseEvent* event) {
    // A popup grabs the mouse, so a release outside it is the click that dismisses it.
    if (!rect().contains(event->position().toPoint())) {
        close();
        return;
    }
    int index = ItemAt(event->position().toPoint());
    // A release inside the popup but on no item keeps the popup open.
    if (index >= 0) {
        OnItemChosen(index);
    }
}

void SPopupItemList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
            SetHover(SteppedHover(-1));
            update();
            break;
        case Qt::Key_Down:
            SetHover(SteppedHover(1));
            update();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (m_hover >= 0) {
                OnItemChosen(m_hover);
            }
            break;
        case Qt::Key_Escape:
            close();
            break;
        default:
            QWidget::keyPressEvent(event);
    }
}

}  // namespace kit
