#pragma once

#include <QWidget>

namespace kit {

/// A popup that shows items one per row, such as a combo box's open list or a popup menu. It
/// tracks the item under the pointer, chooses an item on a click or on Return, and closes on a
/// click outside or on Escape; the look and the meaning of a choice belong to the subclass.
class SPopupItemList : public QWidget {
    Q_OBJECT

public:
    SPopupItemList();

    /// Makes the popup a child of the owner's window for the window system: Wayland places a
    /// popup only relative to its parent window. Call before showing it.
    void SetOwnerWindow(QWidget* owner);

    /// The item under a point of the popup, or -1.
    int ItemAt(const QPoint& pos) const;
    /// The rectangle of an item in popup coordinates.
    virtual QRect ItemRect(int index) const = 0;

protected:
    virtual int ItemCount() const = 0;
    /// Called when the user picks an item with the mouse or the keyboard.
    virtual void OnItemChosen(int index) = 0;
    /// The item the keyboard highlight moves to from the current one, one row up (-1) or
    /// down (+1); each popup decides whether it stops at the ends or wraps around.
    virtual int SteppedHover(int step) const = 0;

    int Hover() const { return m_hover; }
    void SetHover(int index) { m_hover = index; }

    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_hover = -1;
};

}  // namespace kit
