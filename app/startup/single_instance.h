#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

// One instance per user. The first instance holds a lock file in the user's private run
// folder for its whole life; once its main window exists it also listens on a local socket
// there. A second start finds the lock taken, asks the first instance through the socket to
// bring its main window forward, and ends. While the first has no main window yet nothing
// listens, so nothing comes forward.
namespace qm {

/// The user's private run folder: $XDG_RUNTIME_DIR when it is a folder of this user that no
/// one else may enter, otherwise a folder "quillmark-<uid>" made with mode 0700 in the system's
/// temporary folder (refused when it exists but belongs to someone else or is open to others).
/// Empty when neither can be had. No trailing slash.
QString InstanceRunFolder();

class CSingleInstance {
public:
    CSingleInstance();
    ~CSingleInstance();
    CSingleInstance(const CSingleInstance&) = delete;
    CSingleInstance& operator=(const CSingleInstance&) = delete;

    /// Takes the instance lock. False only when another live instance holds it; when the lock
    /// cannot be made at all (no run folder, an unwritable one) this process runs as the only
    /// instance rather than not at all.
    bool Acquire();

    /// Second instance: asks the first to bring its main window forward and waits briefly for
    /// its answer. True when the first instance took the request.
    static bool AskFirstInstanceToComeForward(int timeoutMs = 3000);

    /// First instance, once its main window exists: listens for second starts and calls
    /// comeForward on this (the main) thread for each request from a process of this user.
    bool Listen(std::function<void()> comeForward);
    /// Stops listening: from here on a second start finds no one to bring forward.
    void StopListening();

private:
    void OnNewConnection();

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    std::function<void()> m_comeForward;
};

}  // namespace qm
