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

    // What a screen reader reads and does (kit/controls/accessible.cpp).
    /// True for a menu, false for a list to choose from.
    virtual bool IsMenu() const { return false; }
    int Count() const { return ItemCount(); }
    virtual QString ItemText(int index) const = 0;
    virtual bool ItemEnabled(int) const { return true; }
    /// The item the keyboard or the pointer highlights, or -1.
    int Highlighted() const { return m_hover; }
    /// Chooses an item as a click on it does.
    void Choose(int index) { OnItemChosen(index); }

protected:
    virtual int ItemCount() const = 0;
    /// Called when the user picks an item with the mouse or the keyboard.
    virtual void OnItemChosen(int index) = 0;
    /// The item the keyboard highlight moves to from the current one, one row up (-1) or
    /// down (+1); each popup decides whether it stops at the ends or wraps around.
    virtual int SteppedHover(int step) const = 0;

    int Hover() const { return m_hover; }
    /// Highlights an item from the keyboard (or the owner's choice), and tells a screen reader.
    void SetHover(int index);

    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int m_hover = -1;
};

}  // namespace kit
