#pragma once

#include <QTemporaryDir>
#include <QtGlobal>

namespace tools {

/// Prepares a developer tool that draws without a display: the offscreen platform unless
/// another one is asked for, and a private runtime folder when the session has none, which Qt
/// would otherwise warn about. Create it before the application object and keep it alive for
/// as long as that object, since the runtime folder is removed with it.
class OffscreenEnvironment {
public:
    OffscreenEnvironment() {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
            qputenv("XDG_RUNTIME_DIR", m_runtime.path().toUtf8());
        }
    }

private:
    QTemporaryDir m_runtime;
};

}  // namespace tools
