/*
 * Collects Qt messages into the live LogCapture through the file-scope pointer, which construction
 * sets and destruction clears while restoring the previous handler; WaitUntil polls while running
 * events.
 */
#include "tests/kit/kit_fixture.h"

#include <QDeadlineTimer>
#include <QThread>

namespace kit::test {
namespace {

LogCapture* g_capture = nullptr;

}  // namespace

LogCapture::LogCapture() {
    g_capture = this;
    m_previous = qInstallMessageHandler(&LogCapture::Handler);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(m_previous);
    g_capture = nullptr;
}

// Every message type is kept, and none is passed on to the previous handler.
void LogCapture::Handler(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (g_capture) {
        g_capture->m_lines << message;
    }
}

bool LogCapture::Contains(const QString& text) const {
    for (const QString& line : m_lines) {
        if (line.contains(text)) {
            return true;
        }
    }
    return false;
}

bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    // The condition is checked before the deadline, so one already true returns true even with a
    // zero timeout.
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

}  // namespace kit::test
