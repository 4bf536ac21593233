#include "app/startup/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QLocalSocket>

namespace qm {
namespace {

// The names keep the executable name that the instance check has always used.
constexpr char kNameStem[] = "Quillmark.exe";
// A request is "open <n>\n" and n bytes of paths, each ending with a NUL. The header is short
// and the body bounded, so a peer cannot make the first instance hold on to much memory.
constexpr char kOpenHeader[] = "open ";
constexpr char kDoneAnswer[] = "done\n";
constexpr int kMaxHeaderBytes = 64;
constexpr qsizetype kMaxBodyBytes = 1 << 20;
// A session key longer than this is replaced by its hash: the socket's path must stay well
// inside the 108 bytes a local socket address holds.
constexpr qsizetype kMaxReadableKey = 32;

// A folder that only this user can enter: anything else could let another user take the lock
// or answer in the first instance's place.
bool isPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

// "<folder>/Quillmark.exe[.<session>].<kind>", empty without a run folder.
QString instanceFilePath(const char* kind) {
    const QString folder = InstanceRunFolder();
    if (folder.isEmpty()) {
        return QString();
    }
    const QString key = InstanceSessionKey();
    QString name = QLatin1String(kNameStem);
    if (!key.isEmpty()) {
        name += QLatin1Char('.') + key;
    }
    return folder + QLatin1Char('/') + name + QLatin1Char('.') + QLatin1String(kind);
}

// The peer of a local connection must run as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                      &credentials, &length) == 0 &&
           credentials.uid == getuid();
}

QByteArray safeForFileName(const QByteArray& text) {
    QByteArray safe;
    for (const char c : text) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        safe += plain ? c : '_';
    }
    return safe;
}

// FNV-1a, 64 bits: a stable short name for a long key.
QByteArray hashOf(const QByteArray& text) {
    quint64 hash = 14695981039346656037ull;
    for (const char c : text) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    return QByteArray::number(hash, 16);
}

// Splits requests into bounded bodies, paths kept whole.
std::vector<QByteArray> requestBodies(const OpenRequest& paths) {
    std::vector<QByteArray> bodies(1);
    for (const std::string& path : paths) {
        const qsizetype size = static_cast<qsizetype>(path.size()) + 1;
        if (size > kMaxBodyBytes) {
            continue;  // longer than any path a system takes
        }
        if (bodies.back().size() + size > kMaxBodyBytes) {
            bodies.emplace_back();
        }
        bodies.back().append(path.data(), size - 1).append('\0');
    }
    return bodies;
}

bool sendOne(const QString& socketPath, const QByteArray& body, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kOpenHeader + QByteArray::number(body.size()) + '\n' + body);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(timeoutMs)) {
            return false;
        }
    }
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < kMaxHeaderBytes &&
           socket.waitForReadyRead(timeoutMs)) {
        answer += socket.readAll();
    }
    return answer == kDoneAnswer;
}

// Reads one request from what a connection has delivered so far. Returns 1 with the paths
// when it is complete, 0 when more is to come, -1 when it is malformed or too large.
int parseRequest(const QByteArray& received, OpenRequest& paths) {
    const qsizetype headerEnd = received.indexOf('\n');
    if (headerEnd < 0) {
        return received.size() >= kMaxHeaderBytes ? -1 : 0;
    }
    const QByteArray header = received.left(headerEnd);
    if (headerEnd >= kMaxHeaderBytes || !header.startsWith(kOpenHeader)) {
        return -1;
    }
    bool isNumber = false;
    const qsizetype bodySize = header.mid(sizeof(kOpenHeader) - 1).toLongLong(&isNumber);
    if (!isNumber || bodySize < 0 || bodySize > kMaxBodyBytes) {
        return -1;
    }
    const qsizetype total = headerEnd + 1 + bodySize;
    if (received.size() < total) {
        return 0;
    }
    if (received.size() > total || (bodySize > 0 && received.back() != '\0')) {
        return -1;
    }
    qsizetype start = headerEnd + 1;
    while (start < total) {
        const qsizetype end = received.indexOf('\0', start);
        if (end > start) {
            paths.emplace_back(received.constData() + start, static_cast<size_t>(end - start));
        }
        start = end + 1;
    }
    return 1;
}

}  // namespace

QString InstanceRunFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && isPrivateFolder(runtime)) {
        return QString::fromLocal8Bit(runtime);
    }
    const QByteArray fallback =
        QDir::tempPath().toLocal8Bit() + "/quillmark-" + QByteArray::number(getuid());
    mkdir(fallback.constData(), 0700);
    return isPrivateFolder(fallback) ? QString::fromLocal8Bit(fallback) : QString();
}

QString InstanceSessionKey() {
    // The Wayland display first: a Wayland session usually also offers an X display (XWayland)
    // whose name says less about the session.
    QByteArray display = qgetenv("WAYLAND_DISPLAY");
    if (display.isEmpty()) {
        display = qgetenv("DISPLAY");
    }
    const QByteArray login = qgetenv("XDG_SESSION_ID");
    QByteArray key = safeForFileName(display);
    if (!login.isEmpty()) {
        key += (key.isEmpty() ? "" : "-") + QByteArray("s") + safeForFileName(login);
    }
    if (key.size() > kMaxReadableKey) {
        key = hashOf(display + '\n' + login);
    }
    return QString::fromLatin1(key);
}

CSingleInstance::CSingleInstance() = default;

CSingleInstance::~CSingleInstance() {
    m_server.close();
}

bool CSingleInstance::Acquire() {
    const QString path = instanceFilePath("lock");
    if (path.isEmpty()) {
        return true;
    }
    m_lock = std::make_unique<QLockFile>(path);
    // A lock is never old enough to be taken over: only a lock whose process has died is
    // stale, which QLockFile sees by itself.
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0)) {
        return true;
    }
    const bool heldByAnother = m_lock->error() == QLockFile::LockFailedError;
    m_lock.reset();
    return !heldByAnother;
}

bool CSingleInstance::SendToFirstInstance(const OpenRequest& paths, int timeoutMs) {
    const QString path = instanceFilePath("socket");
    if (path.isEmpty()) {
        return false;
    }
    for (const QByteArray& body : requestBodies(paths)) {
        if (!sendOne(path, body, timeoutMs)) {
            return false;
        }
    }
    return true;
}

bool CSingleInstance::Listen(std::function<void(const OpenRequest&)> onRequest) {
    const QString path = instanceFilePath("socket");
    if (path.isEmpty()) {
        return false;
    }
    m_onRequest = std::move(onRequest);
    // The lock is ours, so a socket file left there can only be a dead instance's.
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server,
                     [this] { OnNewConnection(); });
    return m_server.listen(path);
}

void CSingleInstance::StopListening() {
    m_server.close();
    m_onRequest = nullptr;
}

void CSingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
            *received += socket->readAll();
            OpenRequest paths;
            const int state = parseRequest(*received, paths);
            if (state == 0) {
                return;
            }
            received->clear();
            if (state < 0) {
                socket->abort();
                return;
            }
            if (m_onRequest) {
                socket->write(kDoneAnswer);
                socket->flush();
                // Handled from the event loop, once this connection is done with: the handler
                // may open a dialog, and neither the second start nor this socket should wait
                // for the user to close it.
                QMetaObject::invokeMethod(
                    &m_server,
                    [this, paths = std::move(paths)] {
                        if (m_onRequest) {
                            m_onRequest(paths);
                        }
                    },
                    Qt::QueuedConnection);
            }
            socket->disconnectFromServer();
        });
    }
}

}  // namespace qm
