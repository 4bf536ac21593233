#pragma once

#include "kit/controls/window.h"

namespace kit {

class SHostWnd;

/// The root control of a host window: fills the window, carries the background skin and the
/// padding of the layout's root element, and resizes the window when the pointer is pressed
/// within the window's resize margin.
class SRootWindow : public SWindow {
    Q_OBJECT
    KIT_CONTROL(SRootWindow, SWindow, "root")

public:
    explicit SRootWindow(SHostWnd* host);

protected:
    /// Without a compositor the visible part is filled opaque first (the shadow's transparent
    /// pixels would show black) and edged with the frame colour.
    void OnPaintBackground(QPainter& painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Qt::Edges EdgesAt(const QPoint& pos) const;

    SHostWnd* m_host;
    // Resizing by hand, for window systems that cannot resize a frameless window themselves.
    Qt::Edges m_dragEdges;
    QPoint m_pressGlobal;
    QRect m_startGeometry;
};

}  // namespace kit
