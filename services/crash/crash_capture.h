#pragma once

#include <string>

namespace qm {

enum class CrashCaptureState {
    Registered,
    LibraryMissing,      ///< shown as "无法加载DLL,dumpwarden.dll"
    ExportMissing,       ///< shown as "无法获取导出函数,getDumpWardenInterface"
    ExportReturnedNull,  ///< shown as "函数返回空,getDumpWardenInterface"
};

/// Start-up step 2: loads the crash-capture library (libdumpwarden.so from the helpers' folder
/// first) and registers the crash report observer with it. Each failure is shown as a
/// plain message captioned "提示"; start-up goes on in every case. The library stays loaded
/// for the rest of the process. Call once, on the main thread, before any window exists.
CrashCaptureState registerCrashCapture();

/// The same with the library at libraryPath (a path with a '/'), for tests.
CrashCaptureState registerCrashCaptureFrom(const std::string& libraryPath);

}  // namespace qm
