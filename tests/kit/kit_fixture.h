#pragma once

#include <QCoreApplication>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <ostream>

#include "kit/controls/window.h"
#include "kit/host/host_wnd.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << "QRect(" << r.x() << ", " << r.y() << ", " << r.width() << "x" << r.height() << ")";
}
QT_END_NAMESPACE

namespace kit::test {

/// Collects the kit's debug output while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const QStringList& Lines() const { return m_lines; }
    bool Contains(const QString& text) const;

private:
    static void Handler(QtMsgType, const QMessageLogContext&, const QString& message);
    QStringList m_lines;
    QtMessageHandler m_previous;
};

/// A control's rectangle in its window's coordinates.
inline QRect RectInWindow(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

/// The rectangle of a named control of a host window; an empty rectangle when missing.
inline QRect RectOf(const SHostWnd& host, const QString& name) {
    SWindow* w = host.FindChildByName(name);
    return w ? RectInWindow(w) : QRect();
}

/// Lets queued events (size reports, posted messages, animations started) run.
inline void Pump(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
        QCoreApplication::processEvents();
    }
}

/// Runs events until the condition holds or the time is up; returns the condition. (QTest's
/// QTRY_ macros return from the test function on failure, which GoogleTest does not notice.)
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs);

/// A host window built from a layout key, shown at its layout size on the offscreen screen.
class ShownHost : public SHostWnd {
public:
    explicit ShownHost(const QString& key) : SHostWnd(key) {}
    bool Open() {
        if (!Create()) {
            return false;
        }
        show();
        Pump();
        return true;
    }
};

}  // namespace kit::test
