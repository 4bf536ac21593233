/*
 * Builds a frameless top-level window from a layout resource, sets it up through the attribute
 * table that SLayoutLoader applies, and delivers message-style calls to HandleMessage on the
 * window's thread. It also keeps the frame inset, which is how far the root extends past the
 * window on each side. The inset is derived from translucency, shadow width, compositor state and
 * maximised state. UpdateFrame applies it to the window geometry, the minimum size and the root.
 * Resize and state changes are merged into a single queued WM_SIZE.
 */
#include "kit/host/host_wnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "kit/core/application.h"
#include "kit/core/attr_value.h"
#include "kit/core/skin.h"
#include "kit/core/xml_node.h"
#include "kit/host/compositor.h"
#include "kit/host/drop_target.h"
#include "kit/host/layout_loader.h"
#include "kit/host/root_window.h"

namespace kit {
namespace {

// "ICON_LOGO:32": an icon resource and the size to show it at.
bool AddIcon(QIcon& icon, const QString& value) {
    // The last colon splits name from size, and a colon at position 0 is rejected. For
    // "ICON_LOGO:32" the resource key is "ICON:ICON_LOGO" and the pixmap is scaled to fit 32x32
    // with its aspect ratio kept.
    const int colon = value.lastIndexOf(QLatin1Char(':'));
    int size = 0;
    if (colon <= 0 || !ParseInt(value.mid(colon + 1), size) || size <= 0 || !SApp()) {
        return false;
    }
    bool ok = false;
    QByteArray bytes = SApp()->Res().Load(QStringLiteral("ICON:") + value.left(colon), &ok);
    QPixmap pixmap;
    if (!ok || !LoadImageData(pixmap, bytes)) {
        return false;
    }
    icon.addPixmap(pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    return true;
}

}  // namespace

SHostWnd::SHostWnd(const QString& layoutKey)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), m_layoutKey(layoutKey) {}

SHostWnd::~SHostWnd() = default;

// Each setter returns false to reject its value. The table is a function-local static, built once.
const SAttrTable<SHostWnd>& SHostWnd::AttrTable() {
    using H = SHostWnd;
    static const SAttrTable<SHostWnd> table{
        {"name", [](H& h, const QString& v) { return h.setObjectName(v), true; }},
        {"title",
         [](H& h, const QString& v) {
             QString title = v;
             // A string reference that cannot be resolved rejects the attribute. Without an
             // application, the raw value becomes the title.
             if (SApp() && !SApp()->ResolveString(v, title)) {
                 return false;
             }
             h.setWindowTitle(title);
             return true;
         }},
        {"width",
         [](H& h, const QString& v) {
             int w = 0;
             // Changes only the width and keeps the current height. Zero or negative values are
             // rejected.
             return ParseInt(v, w) && w > 0 ? (h.resize(w, h.height()), true) : false;
         }},
        {"height",
         [](H& h, const QString& v) {
             int height = 0;
             return ParseInt(v, height) && height > 0 ? (h.resize(h.width(), height), true) : false;
         }},
        {"margin",
         [](H& h, const QString& v) {
             layout::Margins m;
             if (!ParseMargins(v, m)) {
                 return false;
             }
             // Margins are read in left, top, right, bottom order.
             h.m_margins = QMargins(m.l, m.t, m.r, m.b);
             return true;
         }},
        {"resizable", [](H& h, const QString& v) { return ParseBool(v, h.m_resizable); }},
        {"translucent", [](H& h, const QString& v) { return ParseBool(v, h.m_translucent); }},
        {"shadow",
         [](H& h, const QString& v) { return ParseInt(v, h.m_shadow) && h.m_shadow >= 0; }},
        {"frameColor", [](H& h, const QString& v) { return ParseColor(v, h.m_frameColor); }},
        {"defaultButton",
         [](H& h, const QString& v) { return !v.isEmpty() && (h.m_defaultButton = v, true); }},
        {"minSize",
         [](H& h, const QString& v) {
             // Expects "w,h" with both numbers positive, for example "400, 300". Spaces around the
             // numbers are trimmed.
             const QStringList parts = v.split(QLatin1Char(','));
             int w = 0;
             int height = 0;
             if (parts.size() != 2 || !ParseInt(parts[0].trimmed(), w) ||
                 !ParseInt(parts[1].trimmed(), height) || w <= 0 || height <= 0) {
                 return false;
             }
             // Goes through SetLayoutMinimumSize so the current frame inset is subtracted.
             h.SetLayoutMinimumSize(QSize(w, height));
             return true;
         }},
        {"bigIcon",
         [](H& h, const QString& v) {
             // Starts from the current icon, so bigIcon and smallIcon add their pixmaps to one
             // QIcon rather than replacing each other.
             QIcon icon = h.windowIcon();
             return AddIcon(icon, v) ? (h.setWindowIcon(icon), true) : false;
         }},
        {"smallIcon",
         [](H& h, const QString& v) {
             QIcon icon = h.windowIcon();
             return AddIcon(icon, v) ? (h.setWindowIcon(icon), true) : false;
         }},
    };
    return table;
}

SWindow* SHostWnd::RootWindow() const {
    return m_root;
}

bool SHostWnd::Create(QWidget* owner) {
    if (!SApp()) {
        m_errors = QStringList{QStringLiteral("no SApplication")};
        return false;
    }
    bool found = false;
    // The layout key is the resource key itself.
    QByteArray bytes = SApp()->Res().Load(m_layoutKey, &found);
    SXmlNode node;
    QString error;
    if (!found) {
        m_errors = QStringList{m_layoutKey + QStringLiteral(": layout not found")};
    } else if (!SXmlNode::Parse(bytes, node, &error)) {
        m_errors = QStringList{m_layoutKey + QStringLiteral(": ") + error};
    } else {
        return CreateFromXml(node, m_layoutKey, owner);
    }
    // The window stays usable, and empty, so that lookups fail cleanly.
    if (!m_root) {
        m_root = new SRootWindow(this);
        m_root->setGeometry(rect());
        m_root->show();
    }
    // Marks the window created, so a later CreateFromXml returns early with false because m_errors
    // is not empty.
    m_created = true;
    return false;
}

bool SHostWnd::CreateFromXml(const SXmlNode& layout, const QString& source, QWidget* owner) {
    // A second call never rebuilds; it reports whether the first build had no errors.
    if (m_created) {
        return m_errors.isEmpty();
    }
    // The root exists before the loader runs, so the loader can fill it.
    m_root = new SRootWindow(this);
    SLayoutLoader loader(source);
    const bool ok = loader.LoadHost(*this, layout);
    m_errors << loader.Errors();
    // Translucency is applied only after the loader has read the attributes.
    if (m_translucent) {
        setAttribute(Qt::WA_TranslucentBackground);
    }
    // The window follows compositor changes only when a shadow could show.
    if (m_translucent && m_shadow > 0) {
        connect(&SCompositor::Instance(), &SCompositor::activeChanged, this,
                [this] { UpdateFrame(true); });
    }
    m_root->show();
    // With m_inset still 0, this is where the frame first shrinks. For example, with shadow 10 and
    // no compositor the inset becomes 9 and a 400x300 layout becomes a 382x282 window, 9 px
    // further in on each side.
    UpdateFrame(true);
    m_root->UpdateChildrenPosition();
    if (owner) {
        // winId forces a native window, so windowHandle is not null for setTransientParent.
        winId();
        if (QWindow* ownerHandle = owner->window()->windowHandle()) {
            windowHandle()->setTransientParent(ownerHandle);
        }
    }
    m_created = true;
    // True only if the loader succeeded and no error was collected.
    return ok && m_errors.isEmpty();
}

SWindow* SHostWnd::FindChildByName(const QString& name, int levels) const {
    return m_root ? m_root->FindChildByName(name, levels) : nullptr;
}

SWindow* SHostWnd::FindChildByID(int id, int levels) const {
    return m_root ? m_root->FindChildByID(id, levels) : nullptr;
}

LRESULT SHostWnd::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    // A message no handler takes yields 0.
    HandleMessage(msg, wParam, lParam, result);
    return result;
}

LRESULT SHostWnd::SendMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // On the window's own thread the handler runs directly, even if that thread is already inside
    // another handler.
    if (QThread::currentThread() == thread()) {
        return Dispatch(msg, wParam, lParam);
    }
    LRESULT result = 0;
    // A blocking queued call is delivered by whichever event loop the window's thread runs,
    // the main loop or a dialog's nested one. Should the window go away first, the pending
    // call is dropped and the sender is released with a result of 0.
    QMetaObject::invokeMethod(
        this, [&result, this, msg, wParam, lParam] { result = Dispatch(msg, wParam, lParam); },
        Qt::BlockingQueuedConnection);
    return result;
}

bool SHostWnd::PostMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Returns only whether the call was queued; the handler's result is discarded.
    return QMetaObject::invokeMethod(
        this, [this, msg, wParam, lParam] { Dispatch(msg, wParam, lParam); }, Qt::QueuedConnection);
}

bool SHostWnd::HandleMessage(UINT msg, WPARAM wParam, LPARAM, LRESULT& result) {
    result = 0;
    switch (msg) {
        case WM_CLOSE:
            DestroyWindow();
            return true;
        case WM_INITDIALOG:
            return true;
        case WM_SYSCOMMAND:
            // The low four bits of a system command are masked off before comparing.
            switch (wParam & 0xFFF0) {
                case SC_MINIMIZE:
                    // Remembers the state so that a restore from minimised goes back to maximised.
                    m_wasMaximized = isMaximized();
                    showMinimized();
                    return true;
                case SC_MAXIMIZE:
                    showMaximized();
                    return true;
                case SC_RESTORE:
                    if (isMinimized() && m_wasMaximized) {
                        showMaximized();
                    } else {
                        showNormal();
                    }
                    return true;
                case SC_CLOSE:
                    // Routed through Dispatch so that a derived WM_CLOSE handler, such as a
                    // dialog's, takes effect.
                    Dispatch(WM_CLOSE, 0, 0);
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

bool SHostWnd::OnEvent(SEvent&) {
    return false;
}

void SHostWnd::ShowWindow(int command) {
    switch (command) {
        case SW_HIDE:
            hide();
            break;
        case SW_SHOWMAXIMIZED:
            showMaximized();
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            m_wasMaximized = isMaximized();
            showMinimized();
            break;
        case SW_SHOW:
            show();
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        default:
            // Unknown commands fall back to the normal state.
            showNormal();
            break;
    }
}

void SHostWnd::CenterWindow() {
    QRect area;
    QWidget* owner = nullptr;
    // The owner is the visible top-level widget whose native window is this window's transient
    // parent. Without one, the work area of this window's screen, or of the primary screen, is
    // used.
    if (windowHandle() && windowHandle()->transientParent()) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->windowHandle() == windowHandle()->transientParent() && w->isVisible()) {
                owner = w;
            }
        }
    }
    if (owner) {
        area = owner->geometry();
    } else {
        QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
        if (!s) {
            return;
        }
        area = s->availableGeometry();
    }
    // For example, an area at 0,0 of 1920x1040 and a 400x300 window give the position 760,370.
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void SHostWnd::DestroyWindow() {
    // Destroying twice does nothing. WM_DESTROY is handled while the window is still visible.
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    Dispatch(WM_DESTROY, 0, 0);
    hide();
    emit windowDestroyed();
}

SDropTargetDispatcher& SHostWnd::GetDropDispatcher() {
    // Created on the first call only.
    if (!m_drop) {
        m_drop = std::make_unique<SDropTargetDispatcher>(this);
    }
    return *m_drop;
}

int SHostWnd::NormalInset() const {
    // Without a compositor the root is cut back by shadow - 1, so only 1 px of the frame stays; a
    // shadow of 10 gives 9. With a compositor the inset is 0.
    if (!m_translucent || m_shadow <= 0) {
        return 0;
    }
    return SCompositor::Instance().IsActive() ? 0 : m_shadow - 1;
}

int SHostWnd::WantedInset() const {
    // Maximised or full screen hides the whole shadow.
    if (m_translucent && m_shadow > 0 && (isMaximized() || isFullScreen())) {
        return m_shadow;
    }
    return NormalInset();
}

void SHostWnd::UpdateFrame(bool keepBody) {
    const int inset = WantedInset();
    // The change is measured against the previous inset. When a compositor starts, the inset goes
    // from 9 to 0, the change is -9, and removing -9 margins grows the window by 9 px on each
    // side.
    const int change = inset - m_inset;
    m_inset = inset;
    // The minimum size follows the inset; it is recomputed only when a layout minimum was set.
    if (!m_layoutMinimum.isEmpty()) {
        setMinimumSize(m_layoutMinimum.shrunkBy(QMargins(inset, inset, inset, inset)));
    }
    // In maximised, full-screen or minimised states the window system decides the size, so only
    // the root moves.
    if (keepBody && change != 0 && !isMaximized() && !isFullScreen() && !isMinimized()) {
        // The body stays where it is on screen; only the part of the shadow around it comes
        // or goes.
        setGeometry(geometry().marginsRemoved(QMargins(change, change, change, change)));
    }
    if (m_root) {
        // The root starts at (-inset, -inset) and is 2 * inset larger than the window in each
        // dimension.
        m_root->setGeometry(rect().marginsAdded(QMargins(inset, inset, inset, inset)));
        m_root->update();
    }
}

QRect SHostWnd::LayoutGeometry() const {
    // Adds back what the frame cuts off: a 382x282 window with inset 9 is 400x300 in layout terms.
    return geometry().marginsAdded(QMargins(m_inset, m_inset, m_inset, m_inset));
}

QRect SHostWnd::NormalLayoutGeometry() const {
    if (!isMaximized() && !isFullScreen() && !isMinimized()) {
        return LayoutGeometry();
    }
    // Outside the normal state, it uses the inset the normal state would have, not the current
    // one.
    const int inset = NormalInset();
    return normalGeometry().marginsAdded(QMargins(inset, inset, inset, inset));
}

void SHostWnd::SetLayoutGeometry(const QRect& geometry) {
    // The inverse of LayoutGeometry, using the current inset.
    setGeometry(geometry.marginsRemoved(QMargins(m_inset, m_inset, m_inset, m_inset)));
}

void SHostWnd::SetLayoutMinimumSize(const QSize& size) {
    // Stored so that UpdateFrame can apply it again when the inset changes.
    m_layoutMinimum = size;
    setMinimumSize(size.shrunkBy(QMargins(m_inset, m_inset, m_inset, m_inset)));
}

void SHostWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_root) {
        // Keeps the root matched to the window on every resize.
        m_root->setGeometry(rect().marginsAdded(QMargins(m_inset, m_inset, m_inset, m_inset)));
    }
    ScheduleSizeReport();
}

void SHostWnd::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // Before Create there is no frame to update.
        if (m_created) {
            // The window system gives the size of the new state; only the root follows.
            UpdateFrame(false);
        }
        ScheduleSizeReport();
    }
}

void SHostWnd::ScheduleSizeReport() {
    // A report that is already queued covers this change too.
    if (!m_created || m_sizeReportPending) {
        return;
    }
    // A change of state and the resize it causes arrive as separate events in either order;
    // reporting once both are in gives one WM_SIZE with the final type and size.
    m_sizeReportPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_sizeReportPending = false;
            ReportSize();
        },
        Qt::QueuedConnection);
}

void SHostWnd::ReportSize() {
    if (m_destroyed) {
        return;
    }
    // Minimised takes precedence over maximised; any other state reports as restored.
    WPARAM type = SIZE_RESTORED;
    if (isMinimized()) {
        type = SIZE_MINIMIZED;
    } else if (isMaximized()) {
        type = SIZE_MAXIMIZED;
    }
    // Repeats are suppressed. The all-ones initial type ensures the first report always goes out.
    if (type == m_lastSizeType && size() == m_lastSize) {
        return;
    }
    m_lastSizeType = type;
    m_lastSize = size();
    // Width goes in the low half of lParam and height in the high half.
    Dispatch(WM_SIZE, type, MAKELPARAM(width(), height()));
}

void SHostWnd::closeEvent(QCloseEvent* event) {
    // Qt's own close is always refused, so whether the window closes is decided by the WM_CLOSE
    // handler. The base handler destroys, a dialog's only ends its loop.
    event->ignore();
    if (!m_destroyed) {
        Dispatch(WM_CLOSE, 0, 0);
    }
}

}  // namespace kit
