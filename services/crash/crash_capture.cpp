#include "services/crash/crash_capture.h"

#include "platform/shared_library.h"
#include "services/crash/crash_report.h"
#include "services/crash/dumpwarden_interface.h"
#include "services/crash/plain_message.h"
#include "services/settings/log_file.h"

namespace qm {
namespace {

CrashCaptureState registerWith(SharedLibrary library) {
    if (!library.IsLoaded()) {
        // A library that someone else could have put there is passed over as if missing;
        // the log says why, since the message cannot.
        if (!library.Refusal().empty())
            WriteLogFile("crash capture library not loaded: " + library.Refusal() + "\n");
        ShowPlainMessage(L"提示", L"无法加载DLL,dumpwarden.dll");
        return CrashCaptureState::LibraryMissing;
    }
    // From here on the library stays loaded, whatever happens next: its signal handlers and
    // its thread must outlive every use.
    library.KeepLoaded();
    auto getInterface =
        reinterpret_cast<GetDumpWardenInterfaceFunction>(library.Symbol(kDumpWardenExport));
    if (getInterface == nullptr) {
        ShowPlainMessage(L"提示", L"无法获取导出函数,getDumpWardenInterface");
        return CrashCaptureState::ExportMissing;
    }
    IDumpWardenManager* manager = getInterface();
    if (manager == nullptr) {
        ShowPlainMessage(L"提示", L"函数返回空,getDumpWardenInterface");
        return CrashCaptureState::ExportReturnedNull;
    }
    IDumpWardenObserverHost* host = manager->getObserverHost();
    if (host != nullptr) {
        host->addObserver(&CrashObserver());
    }
    return CrashCaptureState::Registered;
}

}  // namespace

CrashCaptureState registerCrashCapture() {
    return registerWith(OpenHelperLibrary(kDumpWardenLibraryFile));
}

CrashCaptureState registerCrashCaptureFrom(const std::string& libraryPath) {
    return registerWith(SharedLibrary::OpenHelper(libraryPath));
}

}  // namespace qm
