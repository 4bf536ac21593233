// The list view's keyboard: moving the current row and asking for its removal.
#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

#include "kit/list/listview.h"

namespace kit {

// Example: view 100, itemHeight 30: 3 rows per page. A view shorter than one row still pages by 1.
int SListView::RowsPerPage() const {
    return m_itemHeight > 0 ? std::max(1, ViewHeight() / m_itemHeight) : 1;
}

void SListView::focusInEvent(QFocusEvent* event) {
    SWindow::focusInEvent(event);
    const bool byKeyboard =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    if (byKeyboard && m_sel < 0 && m_adapter && m_adapter->GetCount() > 0) {
        SetSel(0);
        EnsureVisible(0);
    }
}

void SListView::keyPressEvent(QKeyEvent* event) {
    const int count = m_adapter ? m_adapter->GetCount() : 0;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        // Ctrl+Delete and the like are the window's shortcuts.
        SWindow::keyPressEvent(event);
        return;
    }
    // Clamping covers a selection left beyond the end after rows were removed; -1 stays as "no
    // current row".
    const int current = std::clamp(m_sel, -1, count - 1);
    int next = current;
    switch (event->key()) {
        case Qt::Key_Up:
            next = current - 1;
            break;
        case Qt::Key_Down:
            next = current + 1;
            break;
        case Qt::Key_PageUp:
            next = current - RowsPerPage();
            break;
        case Qt::Key_PageDown:
            // From no current row, Page Down goes to the last row of the first page: with 3 rows
            // per page, row 2.
            next = current < 0 ? RowsPerPage() - 1 : current + RowsPerPage();
            break;
        case Qt::Key_Home:
            next = 0;
            break;
        case Qt::Key_End:
            next = count - 1;
            break;
        case Qt::Key_Delete:
            if (current >= 0) {
                SEvent removal;
                removal.id = EventLVKeyDelete;
                removal.curSel = current;
                // The event's handler may destroy the view, so members are touched only if it
                // still exists.
                QPointer<SListView> self(this);
                FireEvent(removal);
                if (!self) {
                    return;
                }
                // The row that moved up into the place becomes current.
                const int left = m_adapter ? m_adapter->GetCount() : 0;
                // If the removal emptied the list, this sets the selection to -1.
                SetSel(std::min(current, left - 1));
            }
            event->accept();
            return;
        default:
            SWindow::keyPressEvent(event);
            return;
    }
    event->accept();
    if (count == 0) {
        return;
    }
    // Moves past either end stop at the first or last row.
    next = std::clamp(next, 0, count - 1);
    SetSel(next);
    EnsureVisible(next);
}

}  // namespace kit
