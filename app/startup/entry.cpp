#include "app/startup/entry.h"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "app/startup/come_forward.h"
#include "app/startup/desktop_identity.h"
#include "app/startup/plain_message_sink.h"
#include "app/startup/run_repair_offer.h"
#include "app/startup/single_instance.h"
#include "app/startup/start_arguments.h"
#include "app/startup/start_paths.h"
#include "app/startup/startup_prompt.h"
#include "kit/core/application.h"
#include "services/crash/crash_capture.h"
#include "services/crash/plain_message.h"
#include "services/settings/settings.h"
#include "services/update/startup_request.h"
#include "services/update/update_offers.h"
#include "ui/main_dlg.h"
#include "ui/res/ui_resources.h"

namespace qm {
namespace {

// What the window's start leaves until the window has been painted once: the first-start mark
// in the settings (a durable write). It is done at the end of the start at the latest, when
// the window was never painted or the start ends before the window.
class AfterFirstPaint : public QObject {
public:
    AfterFirstPaint() { QCoreApplication::instance()->installEventFilter(this); }
    ~AfterFirstPaint() override { Run(); }

    bool eventFilter(QObject* target, QEvent* event) override {
        // The main window's first expose: the paint it starts is done when a zero timer runs.
        const CMainDlg* window = FindMainDlg();
        if (event->type() == QEvent::Expose && window && target == window->windowHandle()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] { Run(); });
        }
        return false;
    }

private:
    void Run() {
        if (!m_done) {
            m_done = true;
            QCoreApplication::instance()->removeEventFilter(this);
            MarkFirstStartSeen();
        }
    }

    bool m_done = false;
};

}  // namespace

int RunQuillmark(char* programPath, const std::vector<std::string>& paths) {
    // Qt sees no argument but the program's own path: the program reads its own (in
    // ReadStartArguments), and none of Qt's options may change how it runs.
    static int argc = 1;
    static char* argv[] = {programPath, nullptr};
    QApplication application(argc, argv);
    ApplyDesktopIdentity();

    CSingleInstance instance;
    if (!instance.Acquire()) {
        MarkFirstStartSeen();
        return HandOverToFirstInstance(paths);
    }
    AfterFirstPaint afterFirstPaint;

    InstallPlainMessageSink();
    registerCrashCapture();

    auto kitApplication = std::make_unique<kit::SApplication>();
    QString error;
    if (!InitUiKit(*kitApplication, &error)) {
        ShowPlainMessage(L"错误", error.toStdWString());
        return 1;
    }

    SetProductConstants();
    OfferRunRepairAtStart();
    RequestStartupInfo();
    {
        CStartupTipPrompt prompt;
        if (OfferUpdateAtStart(prompt)) {
            return 0;
        }
    }

    CMainDlg& mainDlg = GetMainDlg();
    instance.Listen(std::function<void(const SecondStart&)>(&OpenForwardedPaths));
    OpenStartPaths(paths);
    const int exitCode = kitApplication->Run(mainDlg);

    // Shutdown: no second start may reach the window any more; a rename run still going is
    // waited for before the window and its list go; then the kit.
    instance.StopListening();
    ReleaseMainDlg();
    kitApplication.reset();
    return exitCode;
}

int QuillmarkMain(int argc, char* argv[]) {
    StartArguments arguments;
    if (const std::optional<int> exitCode = ReadStartArguments(argc, argv, arguments)) {
        return *exitCode;
    }
    // The settings and AppInfo come first, in every process, a second instance's included.
    ReadAppInfo();
    return RunQuillmark(argv[0], arguments.paths);
}

}  // namespace qm
