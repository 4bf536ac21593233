/*
 * Tracks whether an X11 compositing manager runs, seen as ownership of the _NET_WM_CM_S<screen>
 * selection, and emits activeChanged when that changes. The constructor looks up the selection
 * atom, asks the X Fixes extension for owner-change notices on the screen's root window and
 * installs itself as a native event filter. A notice for the selection queues Recheck, which asks
 * for the owner and emits only on a change. Without xcb support or an X11 connection, the
 * constructor sets nothing up.
 */
#include "kit/host/compositor.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <memory>

#ifdef QM_HAVE_XCB
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <cstdlib>
#endif

namespace kit {
namespace {

#ifdef QM_HAVE_XCB
// Replies from xcb are allocated for the caller to free with free, so the holder releases them
// that way.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Returns null when there is no GUI application or the platform is not X11; the constructor then
// returns before setting up anything.
xcb_connection_t* X11Connection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The screen number of the display name (":0.1" is screen 1); screen 0 without one.
int DefaultScreenNumber() {
    // The dot is searched only after the last colon, so dots in a host part are ignored: "a.b:0.1"
    // gives 1, ":0" gives 0, and an unparsable number also gives 0.
    const QByteArray display = qgetenv("DISPLAY");
    const int colon = display.lastIndexOf(':');
    const int dot = display.indexOf('.', colon < 0 ? 0 : colon);
    bool ok = false;
    const int number = dot < 0 ? 0 : display.mid(dot + 1).toInt(&ok);
    return ok ? number : 0;
}

// Walks the setup's screens to the requested index. A number beyond the last screen gives no
// window, which skips selection watching.
xcb_window_t RootOf(xcb_connection_t* c, int screenNumber) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem > 0; ++i, xcb_screen_next(&it)) {
        if (i == screenNumber) {
            return it.data->root;
        }
    }
    return XCB_WINDOW_NONE;
}
#endif

}  // namespace

// The lambda clears the pointer when the application is destroyed, so a later call builds a new
// tracker instead of using a deleted one.
SCompositor& SCompositor::Instance() {
    // Parented to the application object, so that it goes before the window system does.
    static SCompositor* instance = nullptr;
    if (!instance) {
        instance = new SCompositor();
        if (QCoreApplication* app = QCoreApplication::instance()) {
            instance->setParent(app);
            QObject::connect(app, &QObject::destroyed, [] { instance = nullptr; });
        }
    }
    return *instance;
}

SCompositor::SCompositor() {
#ifdef QM_HAVE_XCB
    xcb_connection_t* c = X11Connection();
    if (!c) {
        return;
    }
    m_x11 = true;
    const int screen = DefaultScreenNumber();
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    XcbReply<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    // Without the atom there is no selection to query, so the tracker stays inactive and installs
    // no filter.
    if (!atom) {
        m_active = false;
        return;
    }
    m_selection = atom->atom;
    // The X Fixes extension reports every change of the selection's owner, so a compositor
    // started or stopped while the program runs is noticed.
    const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    const xcb_window_t root = RootOf(c, screen);
    // Owner notices need the extension, a successful version handshake and a root window. Missing
    // any of them leaves the filter ignoring events, so only the Recheck below sets the state.
    if (fixes && fixes->present && root != XCB_WINDOW_NONE) {
        XcbReply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            c, xcb_xfixes_query_version(c, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        if (version) {
            // The extension's event codes start at first_event, so a selection notice arrives as
            // first_event plus XCB_XFIXES_SELECTION_NOTIFY.
            m_fixesEvent = fixes->first_event;
            xcb_xfixes_select_selection_input(
                c, root, m_selection,
                XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                    XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            // Flushed so the selection request reaches the server now instead of waiting for later
            // traffic.
            xcb_flush(c);
            QCoreApplication::instance()->installNativeEventFilter(this);
        }
    }
    Recheck();
#endif
}

SCompositor::~SCompositor() {
    // The filter was installed only when m_fixesEvent was set, so only then is it removed.
    if (m_fixesEvent >= 0 && QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

void SCompositor::Recheck() {
#ifdef QM_HAVE_XCB
    xcb_connection_t* c = X11Connection();
    if (!c || !m_x11) {
        return;
    }
    XcbReply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_selection), nullptr));
    // A missing reply counts the same as no owner: no compositor.
    const bool active = owner && owner->owner != XCB_WINDOW_NONE;
    if (active != m_active) {
        m_active = active;
        emit activeChanged(active);
    }
#endif
}

bool SCompositor::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
#ifdef QM_HAVE_XCB
    if (m_fixesEvent < 0 || eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The high bit marks events sent by another client; masking it off matches those notices as
    // well.
    if ((event->response_type & 0x7F) == m_fixesEvent + XCB_XFIXES_SELECTION_NOTIFY) {
        const auto* notify = static_cast<const xcb_xfixes_selection_notify_event_t*>(message);
        if (notify->selection == m_selection) {
            // Answered after the event has been handled, never from inside Qt's reader.
            QMetaObject::invokeMethod(this, &SCompositor::Recheck, Qt::QueuedConnection);
        }
    }
#else
    (void)eventType;
    (void)message;
#endif
    // The event is never consumed, so Qt still processes it.
    return false;
}

}  // namespace kit
