// The window shown against a minimal Qt window started the same way: process start to the first
// paint of the first window, each in a fresh process of this executable, in alternated rounds
// (bench/common/alternated_rounds.h), on the offscreen platform as the other window benchmarks
// run, with a fresh home each round so that neither side finds the other's files.
//   qm_start_bench [--quick]                     the figures
//   qm_start_bench --child program|minimal       one start (used by the rounds)
// A child prints the monotonic clock's nanoseconds at the end of its first window's first
// expose (the expose handled, so its paint done) and ends there: taking the window down
// measures nothing.
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/startup/entry.h"
#include "bench/common/alternated_rounds.h"
#include "ui/main_dlg.h"

namespace {

long long NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Seen by every window of the child: the first expose of a shown window, once handled, ends
// the process with the time.
class FirstExpose : public QObject {
public:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() == QEvent::Expose && !m_seen) {
            auto* window = qobject_cast<QWindow*>(target);
            if (window && window->isVisible()) {
                m_seen = true;
                // The program's first window must be its main window: a message or an offer
                // before it (a missing library, a repair) would be measured instead.
                const qm::CMainDlg* main = qm::FindMainDlg();
                if (m_program && (!main || main->windowHandle() != window)) {
                    std::fprintf(stderr, "a window came before the main window: %s\n",
                                 qPrintable(window->title()));
                    std::_Exit(3);
                }
                // Queued behind the expose: the paint it starts is done when this runs.
                QTimer::singleShot(0, [] {
                    std::printf("%lld\n", NowNs());
                    std::fflush(stdout);
                    std::_Exit(0);
                });
            }
        }
        return false;
    }

    bool m_program = false;

private:
    bool m_seen = false;
};

bool g_child = false;
bool g_program = false;

void WatchFirstExpose() {
    if (g_child) {
        auto* watch = new FirstExpose;
        watch->m_program = g_program;
        QCoreApplication::instance()->installEventFilter(watch);
    }
}

// A child's start, from the parent's clock before the start to the child's first paint; a
// negative number when the child failed.
double StartRound(const char* kind) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* part : {"config", "data", "state", "cache", "runtime"}) {
        QDir().mkpath(home.path() + QLatin1Char('/') + QLatin1String(part));
    }
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), home.path() + QStringLiteral("/state"));
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/cache"));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path() + QStringLiteral("/runtime"));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const long long started = NowNs();
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::fromLatin1(kind)});
    if (!child.waitForFinished(120000) || child.exitCode() != 0) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    bool ok = false;
    const long long painted = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok && painted > started ? static_cast<double>(painted - started) / 1e6 : -1;
}

int RunMinimal(int argc, char* argv[]) {
    QApplication application(argc, argv);
    WatchFirstExpose();
    QWidget window;
    window.resize(900, 600);
    window.setWindowTitle(QStringLiteral("minimal"));
    window.show();
    return application.exec();
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(WatchFirstExpose)

int main(int argc, char* argv[]) {
    if (argc > 2 && std::strcmp(argv[1], "--child") == 0) {
        g_child = true;
        if (std::strcmp(argv[2], "minimal") == 0) {
            return RunMinimal(1, argv);
        }
        // The program's own entry with no paths, as a desktop starts it.
        g_program = true;
        char* programArgs[] = {argv[0], nullptr};
        return qm::QuillmarkMain(1, programArgs);
    }
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    QCoreApplication application(argc, argv);
    qm::bench::AlternatedRounds measures;
    measures.add("minimal", [] { return StartRound("minimal"); });
    measures.add("window", [] { return StartRound("program"); });
    measures.add("window_again", [] { return StartRound("program"); });
    if (!measures.run(quick ? 2 : qm::bench::kLeastRounds)) {
        return 1;
    }
    qm::bench::PrintFigure("window_start", measures.median("window"), "ms");
    qm::bench::PrintFigure("minimal_qt_window_start", measures.median("minimal"), "ms");
    qm::bench::PrintComparison(measures, "window_start_vs_minimal_qt", "window", "window_again",
                               "minimal");
    return 0;
}
