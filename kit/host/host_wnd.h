#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <memory>

#include "kit/controls/attr_table.h"
#include "kit/controls/window.h"
#include "kit/core/events.h"
#include "kit/core/messages.h"

namespace kit {

class SDropTargetDispatcher;
class SRootWindow;
struct SXmlNode;

/// A top-level window built from a layout: frameless, optionally translucent so that the
/// root's shadow image forms its border, moved by its caption and resized at its margin.
///
/// The layout's size includes the shadow ("shadow" pixels on each side). The shadow only
/// shows where a compositing manager blends it; without one, and while maximised, the window
/// is that much smaller and its root reaches past the window's edges, so the shadow is never
/// on screen. Without a compositor a 1 px border in the frame colour ("frameColor") stays.
///
/// A window class derives from it, passes its layout key to the constructor, and overrides
/// HandleMessage (window messages, calling the base for everything it does not handle) and
/// OnEvent (events of named controls that no subscriber handled).
class SHostWnd : public QWidget {
    Q_OBJECT

public:
    explicit SHostWnd(const QString& layoutKey = QString());
    ~SHostWnd() override;

    static const SAttrTable<SHostWnd>& AttrTable();

    /// Builds the window from its layout, hidden, at the layout's size. WM_INITDIALOG is not
    /// sent here: the creator sends it (a modal dialog does it in DoModal). The owner, when
    /// given, is the window this one stays in front of. Returns false with Errors() filled
    /// when the layout has an error; the window is then empty.
    bool Create(QWidget* owner = nullptr);
    /// The same from an element tree already read (tests, tools); `source` names it in errors.
    bool CreateFromXml(const SXmlNode& layout, const QString& source, QWidget* owner = nullptr);
    const QStringList& Errors() const { return m_errors; }
    const QString& GetLayoutKey() const { return m_layoutKey; }
    SRootWindow* GetRoot() const { return m_root; }
    /// The root as a plain control (nullptr before Create).
    SWindow* RootWindow() const;

    // Lookup of the layout's controls (see SWindow).
    SWindow* FindChildByName(const QString& name, int levels = -1) const;
    SWindow* FindChildByID(int id, int levels = -1) const;
    template <class T>
    T* FindChildByName2(const QString& name, int levels = -1) const;
    template <class T>
    T* FindChildByID2(int id, int levels = -1) const {
        return dynamic_cast<T*>(FindChildByID(id, levels));
    }

    /// Handles a message on the window's thread and returns its result. From another thread
    /// the caller blocks until the window's thread has handled it; that also happens while a
    /// modal dialog or menu runs its own loop there.
    LRESULT SendMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
    /// Queues a message for the window's thread; callable from any thread.
    bool PostMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);

    /// ShowWindow commands: SW_SHOWNORMAL, SW_SHOWMAXIMIZED, SW_MINIMIZE, SW_HIDE, ...
    void ShowWindow(int command);
    /// Centres the window in the work area of the screen that holds it.
    void CenterWindow();
    /// Hides the window for good and emits windowDestroyed (which ends SApplication::Run for
    /// the main window). The object itself lives on until its owner deletes it.
    void DestroyWindow();
    bool IsDestroyed() const { return m_destroyed; }
    bool IsResizable() const { return m_resizable; }
    /// The resize border: pointer presses this close to an edge resize the window.
    const QMargins& ResizeMargins() const { return m_margins; }

    /// How far the root reaches past each edge of the window: 0 while the shadow shows,
    /// shadow - 1 for the opaque frame, the whole shadow while maximised.
    int FrameInset() const { return m_inset; }
    /// True while the window draws an opaque body (no compositor, or maximised).
    bool IsOpaqueFrame() const { return m_inset > 0; }
    /// True while the 1 px border in the frame colour shows.
    bool HasFrameBorder() const { return m_inset > 0 && !isMaximized(); }
    const QColor& FrameColor() const { return m_frameColor; }
    int ShadowWidth() const { return m_shadow; }
    /// The name of a dialog's default button besides the one with id IDOK ("defaultButton").
    const QString& DefaultButtonName() const { return m_defaultButton; }
    /// The geometry in layout terms: the window's own geometry with the part of the shadow
    /// that is cut off added back. Remembering this keeps a window's body in place whether a
    /// compositor runs or not.
    QRect LayoutGeometry() const;
    void SetLayoutGeometry(const QRect& geometry);
    /// The layout geometry the window has, or returns to, in the normal state.
    QRect NormalLayoutGeometry() const;
    /// The frame inset of the normal state.
    int NormalInset() const;
    /// A minimum size in layout terms; the window's own minimum follows the frame.
    void SetLayoutMinimumSize(const QSize& size);

    /// The drop dispatcher of this window: register a drop target per control there.
    SDropTargetDispatcher& GetDropDispatcher();

    /// Gives an event of a control to OnEvent; called by SWindow::FireEvent.
    bool DispatchEvent(SEvent& event) { return OnEvent(event); }

signals:
    void windowDestroyed();

protected:
    /// Handles a window message. The base handles WM_CLOSE (destroys the window),
    /// WM_SYSCOMMAND (minimise, maximise, restore, close) and WM_INITDIALOG (nothing); every
    /// other message is left unhandled. Returns whether the message was handled.
    virtual bool HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    /// Events of named controls that no subscriber handled. Returns whether it handled it.
    virtual bool OnEvent(SEvent& event);

    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class SLayoutLoader;
    LRESULT Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);
    void ScheduleSizeReport();
    void ReportSize();
    /// Recomputes the frame inset from the compositor and the window state and places the
    /// root to match; with keepBody the window also shrinks or grows around its body.
    void UpdateFrame(bool keepBody);
    int WantedInset() const;

    QString m_layoutKey;
    SRootWindow* m_root = nullptr;
    QStringList m_errors;
    QString m_title;
    QMargins m_margins;
    bool m_resizable = false;
    bool m_translucent = false;
    int m_shadow = 0;
    int m_inset = 0;
    QColor m_frameColor{0xB4, 0xB4, 0xB4};
    QSize m_layoutMinimum;
    QString m_defaultButton;
    bool m_created = false;
    bool m_destroyed = false;
    bool m_sizeReportPending = false;
    bool m_wasMaximized = false;
    WPARAM m_lastSizeType = ~WPARAM{0};
    QSize m_lastSize;
    std::unique_ptr<SDropTargetDispatcher> m_drop;
};

template <class T>
T* SHostWnd::FindChildByName2(const QString& name, int levels) const {
    const SWindow* root = RootWindow();
    return root ? root->FindChildByName2<T>(name, levels) : nullptr;
}

}  // namespace kit
