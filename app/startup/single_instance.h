#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLockFile>
#include <QString>
#include <QTimer>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// One instance per user and graphical session. The first instance holds a lock file in the
// user's private run folder for its whole life; once its main window exists it also listens on
// a local socket there. A second start in the same session finds the lock taken, hands its
// paths (if any) to the first instance through the socket, which adds them and brings its
// main window forward, and ends. While the first has no main window yet nothing listens, so
// nothing comes forward. A start in another session (another display, another login) uses
// another lock and socket and gets a window of its own.
class QLocalSocket;

namespace qm {

/// The user's private run folder: $XDG_RUNTIME_DIR when it is a folder of this user that no
/// one else may enter, otherwise a folder "quillmark-<uid>" made with mode 0700 in the system's
/// temporary folder (refused when it exists but belongs to someone else or is open to others).
/// Empty when neither can be had. No trailing slash.
QString InstanceRunFolder();

/// What tells this graphical session from another of the same user, for the lock and socket
/// names: the Wayland display (else the X display) and the login session, when known, made
/// safe for a file name (a long one is replaced by its hash). Empty outside any session.
QString InstanceSessionKey();

/// What a second start hands over: the paths it was given (absolute, as bytes), in order.
using OpenRequest = std::vector<std::string>;

/// A second start's request whole: its paths, and the activation token its launcher gave it
/// (XDG_ACTIVATION_TOKEN; empty without one), with which a Wayland compositor lets the first
/// instance's window come forward.
struct SecondStart {
    OpenRequest paths;
    std::string activationToken;
};

/// Whether token can be handed on as an activation token: 1 to 1024 printable ASCII
/// characters without spaces. Anything else is not passed on.
bool IsActivationToken(const std::string& token);

/// How much the first instance gives to the connections of second starts. A second start
/// connects, writes one request of at most about 1 MiB at once and waits for the answer: a
/// connection slower than that, or a larger request, is not a second start and is dropped.
struct InstanceServerLimits {
    /// How long a connection may take to deliver its whole request, from when it is taken up.
    std::chrono::milliseconds requestDeadline{5000};
    /// Connections read at once. Further ones wait, unread, in the listen queue until one of
    /// these ends; past the queue a second start finds the socket refusing it.
    int maxConnections = 8;
};

/// The clock the deadlines are measured on (steady_clock::now unless a test sets another).
using InstanceClock = std::function<std::chrono::steady_clock::time_point()>;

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

    /// Second instance: hands the paths to the first (none: just come forward) and waits
    /// briefly for its answer. True when the first instance took the request. Many paths go
    /// in several bounded requests.
    /// activationToken (IsActivationToken, else dropped) goes with the first request.
    static bool SendToFirstInstance(const OpenRequest& paths, int timeoutMs = 3000,
                                    const std::string& activationToken = std::string());

    /// First instance, once its main window exists: listens for second starts and calls
    /// onRequest on this (the main) thread for each request from a process of this user.
    bool Listen(std::function<void(const SecondStart&)> onRequest);
    bool Listen(std::function<void(const OpenRequest&)> onRequest);
    /// Stops listening: from here on a second start finds no one to bring forward.
    void StopListening();

    /// The limits and the clock of the server; set before Listen (tests shorten the bound and
    /// drive the clock themselves).
    void SetServerLimits(const InstanceServerLimits& limits, InstanceClock clock = {});
    /// The connections being read now.
    int OpenConnections() const { return static_cast<int>(m_connections.size()); }
    /// Drops every connection whose deadline has passed and takes up waiting ones in their
    /// place. A timer calls it while connections are open; a test with its own clock may too.
    void DropOverdueConnections();

    /// The socket a first instance of this session listens on (empty without a run folder).
    static QString SocketPath();

private:
    struct Connection {
        QLocalSocket* socket = nullptr;
        QByteArray received;
        std::chrono::steady_clock::time_point deadline;
    };

    void TakeConnections();
    void OnReadyRead(QLocalSocket* socket);
    void Drop(QLocalSocket* socket, bool abort);

    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    QTimer m_deadlineTimer;
    InstanceServerLimits m_limits;
    InstanceClock m_clock;
    std::vector<Connection> m_connections;
    std::function<void(const SecondStart&)> m_onRequest;
};

}  // namespace qm
