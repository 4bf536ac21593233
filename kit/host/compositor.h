#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

namespace kit {

/// Whether the window system blends translucent windows with what lies beneath them. Without
/// a compositing manager an X server shows the transparent pixels of a window as black, so a
/// host window then draws an opaque frame instead of its shadow. Wayland compositors always
/// blend; on X11 the answer is whether the `_NET_WM_CM_S<screen>` selection has an owner, and
/// it is checked again whenever that owner changes.
class SCompositor : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT

public:
    /// The one instance of the running application (created on first use, after the
    /// QGuiApplication).
    static SCompositor& Instance();

    bool IsActive() const { return m_active; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

signals:
    void activeChanged(bool active);

private:
    SCompositor();
    ~SCompositor() override;
    void Recheck();

    bool m_active = true;
    bool m_x11 = false;
    // The selection's atom and the X Fixes extension's first event code (X11 only).
    quint32 m_selection = 0;
    int m_fixesEvent = -1;
};

}  // namespace kit
