#pragma once

#include "kit/controls/window.h"

namespace kit {

/// The caption: dragging it moves the host window; a double click maximises or restores a
/// resizable one. Labels on it pass their presses on to it; buttons keep theirs.
class SCaption : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SCaption, SWindow, "caption")

public:
    explicit SCaption(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // Moving by hand, where the window system cannot move a frameless window itself (no
    // window manager).
    bool m_dragging = false;
    QPoint m_grabOffset;
};

}  // namespace kit
