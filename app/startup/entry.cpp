#include "app/startup/entry.h"

#include <QApplication>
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

int RunQuillmark(char* programPath, const std::vector<std::string>& paths) {
    // Qt sees no argument but the program's own path: the program reads its own (in
    // ReadStartArguments), and none of Qt's options may change how it runs.
    static int argc = 1;
    static char* argv[] = {programPath, nullptr};
    QApplication application(argc, argv);
    ApplyDesktopIdentity();

    CSingleInstance instance;
    if (!instance.Acquire()) {
        return HandOverToFirstInstance(paths);
    }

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
    InitAppInfo();
    return RunQuillmark(argv[0], arguments.paths);
}

}  // namespace qm
