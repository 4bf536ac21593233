// The real program (the entry routine of quillmark, unchanged) with a robot that plays the user:
// it answers the dialogs, clicks the window's controls and writes what it saw to a log, so that
// the start-up tests can check the order of dialogs and windows, the exit code and what was
// handed to the updater.
//
// QM_DRIVER_SCRIPT holds the steps, separated by ";":
//   tip:<text>:<code>   wait for a shown TipDlg whose main text starts with <text> (any when
//                       empty), log it and end it with <code>
//   see:<text>          the same, but leave it open
//   end-seen:<code>     end the dialog of the latest "see" with <code>
//   log-seen            log the dialog of the latest "see" again, as it reads now
//   window              wait until the main window is shown, log its state
//   click:<name>        fire the command of the main window's control <name>
//   menu:<id>           the main menu's command <id>
//   add:<folder>        add a folder's files to the list, as the add-folder button does, and
//                       wait until they are listed
//   wait-list:<n>       wait until the main window's list holds n files
//   list                log every file of the list: "entry|<its path's bytes in hex>"
//   minimize, maximize  change the main window's state
//   wait-normal         wait until the main window is shown normal again, log it
//   log:<text>          write <text> to the log
//   wait-file:<path>    wait until the file <path> exists
//   settle              let everything pending run (events, the window system's answers), then
//                       log "settled"
//   watch-states        from here on, log every change of the main window's state
//   wm:<state>          wait until the window manager has recorded the main window as
//                       "minimized", "maximized" or "normal" (at once without X11)
//   drain:<code>        from here on, end every dialog with <code>
//   hold-runs           close the run gate: rename workers wait at their start
//   held:<n>            wait until n workers wait at the gate
//   open-runs           open the run gate
//   wait-destroyed      wait until the main window has been destroyed
// Every log line is flushed at once to the file QM_DRIVER_LOG.
#include <xcb/xcb.h>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/startup/entry.h"
#include "engine/run_gate.h"
#include "kit/core/messages.h"
#include "platform/file_name_text.h"
#include "ui/main_dlg.h"
#include "ui/tip_dlg.h"

namespace {

using qm::CMainDlg;

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// The window's state as the window manager has written it on the window (WM_STATE and
// _NET_WM_STATE), not as Qt expects it to become; empty without an X11 connection.
QString WindowManagerState(const QWidget* window) {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr) {
        return {};
    }
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_atom_t wmState = internAtom(connection, "WM_STATE");
    const XcbReply<xcb_get_property_reply_t> iconic(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, id, wmState, wmState, 0, 2), nullptr));
    constexpr uint32_t kIconicState = 3;
    if (iconic && xcb_get_property_value_length(iconic.get()) >= 4 &&
        *static_cast<const uint32_t*>(xcb_get_property_value(iconic.get())) == kIconicState) {
        return QStringLiteral("minimized");
    }
    const xcb_atom_t vertical = internAtom(connection, "_NET_WM_STATE_MAXIMIZED_VERT");
    const xcb_atom_t horizontal = internAtom(connection, "_NET_WM_STATE_MAXIMIZED_HORZ");
    const XcbReply<xcb_get_property_reply_t> net(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, id, internAtom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                         0, 64),
        nullptr));
    int maximized = 0;
    if (net) {
        const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(net.get()));
        const int count = xcb_get_property_value_length(net.get()) / 4;
        for (int i = 0; i < count; ++i) {
            maximized += atoms[i] == vertical || atoms[i] == horizontal ? 1 : 0;
        }
    }
    return maximized == 2 ? QStringLiteral("maximized") : QStringLiteral("normal");
}
using qm::TipDlg;

class Robot : public QObject {
public:
    Robot() {
        m_log.setFileName(qEnvironmentVariable("QM_DRIVER_LOG"));
        m_log.open(QIODevice::WriteOnly | QIODevice::Append);
        m_steps = qEnvironmentVariable("QM_DRIVER_SCRIPT").split(u';', Qt::SkipEmptyParts);
        connect(&m_poll, &QTimer::timeout, this, [this] { Tick(); });
        m_poll.start(20);
    }

private:
    // One line per entry: a line feed inside a dialog's text is written as "\n".
    void Log(QString line) {
        line.replace(u'\n', QStringLiteral("\\n"));
        m_log.write(line.toUtf8() + '\n');
        m_log.flush();
    }

    static QString StateOf(const QWidget* window) {
        if (window->isMinimized()) {
            return QStringLiteral("minimized");
        }
        return window->isMaximized() ? QStringLiteral("maximized") : QStringLiteral("normal");
    }

    // A dialog shown and not yet looked at by a step; a fresh dialog has no mark.
    static TipDlg* NewTip(const QString& textPrefix) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* tip = qobject_cast<TipDlg*>(widget);
            if (tip != nullptr && tip->isVisible() && !tip->property("robotSeen").toBool() &&
                tip->Line(0).startsWith(textPrefix)) {
                return tip;
            }
        }
        return nullptr;
    }

    void LogTip(TipDlg* tip) {
        tip->setProperty("robotSeen", true);
        // Whether the main window existed when the dialog came up.
        const CMainDlg* main = qm::FindMainDlg();
        const QString mainState = main == nullptr       ? QStringLiteral("none")
                                  : main->IsDestroyed() ? QStringLiteral("destroyed")
                                                        : QStringLiteral("shown");
        Log(QStringLiteral("tip|%1|%2|%3|%4|%5|main=%6")
                .arg(tip->Title(), tip->Line(0), tip->Line(1), tip->Line(2), tip->Line(3),
                     mainState));
    }

    // Every action runs from an event of its own, so that a modal dialog it opens does not
    // hold up the robot's timer.
    static void Later(std::function<void()> action) { QTimer::singleShot(0, std::move(action)); }

    void WatchMainWindow(CMainDlg* main) {
        if (m_watched == main) {
            return;
        }
        m_watched = main;
        m_watchedObject = main;
        main->installEventFilter(this);
        connect(main, &kit::SHostWnd::windowDestroyed, this, [this, main] {
            Log(QStringLiteral("destroyed|busy=%1").arg(main->busy() ? 1 : 0));
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Compared as a plain object: the window may be half destroyed when an event comes.
        if (m_watchStates && event->type() == QEvent::WindowStateChange &&
            watched == m_watchedObject) {
            Log(QStringLiteral("state|") + StateOf(static_cast<QWidget*>(watched)));
        }
        return false;
    }

    void Tick() {
        if (CMainDlg* main = qm::FindMainDlg()) {
            WatchMainWindow(main);
        }
        if (m_drainCode != 0) {
            if (TipDlg* tip = NewTip(QString())) {
                LogTip(tip);
                const int code = m_drainCode;
                Later([tip = QPointer<TipDlg>(tip), code] {
                    if (tip) {
                        tip->EndDialog(code);
                    }
                });
            }
            return;
        }
        if (m_next >= m_steps.size()) {
            return;
        }
        if (RunStep(m_steps[m_next])) {
            ++m_next;
        }
    }

    // Returns whether the step is done.
    bool RunStep(const QString& step) {
        const QString kind = step.section(u':', 0, 0);
        const QString rest = step.section(u':', 1);
        CMainDlg* main = qm::FindMainDlg();
        if (kind == u"tip" || kind == u"see") {
            const QString prefix = kind == u"tip" ? rest.section(u':', 0, -2) : rest;
            TipDlg* tip = NewTip(prefix);
            if (tip == nullptr) {
                return false;
            }
            LogTip(tip);
            if (kind == u"see") {
                m_seen = tip;
            } else {
                const int code = rest.section(u':', -1).toInt();
                Later([tip = QPointer<TipDlg>(tip), code] {
                    if (tip) {
                        tip->EndDialog(code);
                    }
                });
            }
            return true;
        }
        if (kind == u"log-seen") {
            if (m_seen) {
                LogTip(m_seen);
            }
            return true;
        }
        if (kind == u"end-seen") {
            const int code = rest.toInt();
            Later([tip = m_seen, code] {
                if (tip) {
                    tip->EndDialog(code);
                }
            });
            return true;
        }
        if (kind == u"log") {
            Log(rest);
            return true;
        }
        if (kind == u"wait-file") {
            return QFileInfo::exists(rest);
        }
        if (kind == u"settle") {
            Later([this] {
                QGuiApplication::sync();
                Log(QStringLiteral("settled"));
            });
            return true;
        }
        if (kind == u"watch-states") {
            m_watchStates = true;
            return true;
        }
        if (kind == u"hold-runs") {
            qm::ArmRunGate();
            return true;
        }
        if (kind == u"held") {
            return qm::RunGateWaiters() >= rest.toInt();
        }
        if (kind == u"open-runs") {
            qm::OpenRunGate();
            return true;
        }
        if (kind == u"wait-destroyed") {
            return m_watched.isNull() || m_watched->IsDestroyed();
        }
        if (kind == u"drain") {
            m_drainCode = rest.toInt();
            return true;
        }
        if (main == nullptr || !main->isVisible()) {
            return false;  // every other step needs the main window
        }
        if (kind == u"window") {
            Log(QStringLiteral("window|") + StateOf(main));
        } else if (kind == u"click") {
            Later([main, rest] {
                if (kit::SWindow* control = main->FindChildByName(rest)) {
                    control->FireCommand();
                }
            });
        } else if (kind == u"menu") {
            Later([main, rest] {
                main->SendMessage(kit::WM_COMMAND, kit::MAKEWPARAM(rest.toUInt(), 0));
            });
        } else if (kind == u"add") {
            // The folder is read on a worker; the next step waits until its files are listed.
            if (!m_adding) {
                m_adding = true;
                main->AddFolderPaths({rest});
            }
            if (main->IsAddingFolders()) {
                return false;
            }
            m_adding = false;
        } else if (kind == u"wait-list") {
            return main->FileList().settledCount() == rest.toInt();
        } else if (kind == u"list") {
            for (int i = 0; i < main->FileList().count(); ++i) {
                const std::string bytes = main->FileList().pathOf(i);
                Log(QStringLiteral("entry|") +
                    QString::fromLatin1(QByteArray::fromStdString(bytes).toHex()));
            }
        } else if (kind == u"minimize") {
            main->ShowWindow(kit::SW_MINIMIZE);
        } else if (kind == u"maximize") {
            main->ShowWindow(kit::SW_SHOWMAXIMIZED);
        } else if (kind == u"wm") {
            const QString state = WindowManagerState(main);
            return state.isEmpty() || state == rest;
        } else if (kind == u"wait-normal") {
            if (main->isMinimized() || main->isMaximized()) {
                return false;
            }
            Log(QStringLiteral("came-forward|") + StateOf(main));
        } else {
            Log(QStringLiteral("unknown step|") + step);
        }
        return true;
    }

    QFile m_log;
    QStringList m_steps;
    qsizetype m_next = 0;
    QTimer m_poll;
    QPointer<TipDlg> m_seen;
    QPointer<CMainDlg> m_watched;
    const QObject* m_watchedObject = nullptr;
    int m_drainCode = 0;
    bool m_watchStates = false;
    bool m_adding = false;
};

void startRobot() {
    // Owned by the application, which outlives every window.
    auto* robot = new Robot;
    robot->setParent(QCoreApplication::instance());
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startRobot)

int main(int argc, char* argv[]) {
    return qm::QuillmarkMain(argc, argv);
}
