#include "app/startup/single_instance.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QLocalSocket>
#include <algorithm>
#include <utility>

namespace qm {
namespace {

// The names keep the executable name that the instance check has always used.
constexpr char kNameStem[] = "Quillmark.exe";
// A request is "open <n>\n" and n bytes of paths, each ending with a NUL; or "open <n> <k>\n",
// whose body begins with a k-byte activation token before the paths. The header is short and
// the body bounded, so a peer cannot make the first instance hold on to much memory.
constexpr char kOpenHeader[] = "open ";
constexpr char kDoneAnswer[] = "done\n";
constexpr int kMaxHeaderBytes = 64;
constexpr qsizetype kMaxBodyBytes = 1 << 20;
constexpr size_t kMaxTokenBytes = 1024;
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

// Splits requests into bounded bodies, paths kept whole; the first begins with the token.
std::vector<QByteArray> requestBodies(const OpenRequest& paths, const std::string& token) {
    std::vector<QByteArray> bodies(1);
    bodies.back().append(token.data(), static_cast<qsizetype>(token.size()));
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

bool sendOne(const QString& socketPath, const QByteArray& body, size_t tokenSize, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    QByteArray header = kOpenHeader + QByteArray::number(body.size());
    if (tokenSize > 0) {
        header += ' ' + QByteArray::number(static_cast<qulonglong>(tokenSize));
    }
    socket.write(header + '\n' + body);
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
int parseRequest(const QByteArray& received, SecondStart& request) {
    const qsizetype headerEnd = received.indexOf('\n');
    if (headerEnd < 0) {
        return received.size() >= kMaxHeaderBytes ? -1 : 0;
    }
    const QByteArray header = received.left(headerEnd);
    if (headerEnd >= kMaxHeaderBytes || !header.startsWith(kOpenHeader)) {
        return -1;
    }
    const QList<QByteArray> sizes = header.mid(sizeof(kOpenHeader) - 1).split(' ');
    if (sizes.size() > 2) {
        return -1;
    }
    bool isNumber = false;
    const qsizetype bodySize = sizes[0].toLongLong(&isNumber);
    if (!isNumber || bodySize < 0 || bodySize > kMaxBodyBytes) {
        return -1;
    }
    qsizetype tokenSize = 0;
    if (sizes.size() == 2) {
        tokenSize = sizes[1].toLongLong(&isNumber);
        if (!isNumber || tokenSize <= 0 || tokenSize > static_cast<qsizetype>(kMaxTokenBytes) ||
            tokenSize > bodySize) {
            return -1;
        }
    }
    const qsizetype total = headerEnd + 1 + bodySize;
    if (received.size() < total) {
        return 0;
    }
    const bool hasPaths = bodySize > tokenSize;
    if (received.size() > total || (hasPaths && received.back() != '\0')) {
        return -1;
    }
    request.activationToken.assign(received.constData() + headerEnd + 1,
                                   static_cast<size_t>(tokenSize));
    if (tokenSize > 0 && !IsActivationToken(request.activationToken)) {
        return -1;
    }
    qsizetype start = headerEnd + 1 + tokenSize;
    while (start < total) {
        const qsizetype end = received.indexOf('\0', start);
        if (end > start) {
            request.paths.emplace_back(received.constData() + start,
                                       static_cast<size_t>(end - start));
        }
        start = end + 1;
    }
    return 1;
}

}  // namespace

bool IsActivationToken(const std::string& token) {
    return !token.empty() && token.size() <= kMaxTokenBytes &&
           std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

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

CSingleInstance::CSingleInstance() : m_clock([] { return std::chrono::steady_clock::now(); }) {
    QObject::connect(&m_deadlineTimer, &QTimer::timeout, &m_server,
                     [this] { DropOverdueConnections(); });
}

CSingleInstance::~CSingleInstance() {
    // The sockets belong to the server and would call back into this object as they go.
    for (const Connection& connection : m_connections) {
        QObject::disconnect(connection.socket, nullptr, &m_server, nullptr);
        connection.socket->disconnect();
    }
    m_connections.clear();
    m_server.close();
}

QString CSingleInstance::SocketPath() {
    return instanceFilePath("socket");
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

bool CSingleInstance::SendToFirstInstance(const OpenRequest& paths, int timeoutMs,
                                          const std::string& activationToken) {
    const QString path = SocketPath();
    if (path.isEmpty()) {
        return false;
    }
    const std::string token = IsActivationToken(activationToken) ? activationToken : std::string();
    size_t tokenSize = token.size();
    for (const QByteArray& body : requestBodies(paths, token)) {
        if (!sendOne(path, body, std::exchange(tokenSize, 0), timeoutMs)) {
            return false;
        }
    }
    return true;
}

void CSingleInstance::SetServerLimits(const InstanceServerLimits& limits, InstanceClock clock) {
    m_limits = limits;
    m_limits.maxConnections = std::max(1, m_limits.maxConnections);
    if (clock) {
        m_clock = std::move(clock);
    }
}

bool CSingleInstance::Listen(std::function<void(const OpenRequest&)> onRequest) {
    return Listen(
        [onRequest = std::move(onRequest)](const SecondStart& start) { onRequest(start.paths); });
}

bool CSingleInstance::Listen(std::function<void(const SecondStart&)> onRequest) {
    const QString path = SocketPath();
    if (path.isEmpty()) {
        return false;
    }
    m_onRequest = std::move(onRequest);
    // The lock is ours, so a socket file left there can only be a dead instance's.
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    // Connections beyond those being read wait here, accepted but unread, and then in the
    // kernel's listen queue: neither holds more than a descriptor or the kernel's buffer.
    m_server.setMaxPendingConnections(m_limits.maxConnections);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server,
                     [this] { TakeConnections(); });
    return m_server.listen(path);
}

void CSingleInstance::StopListening() {
    m_server.close();
    m_onRequest = nullptr;
    while (!m_connections.empty()) {
        Drop(m_connections.back().socket, true);
    }
}

void CSingleInstance::TakeConnections() {
    while (static_cast<int>(m_connections.size()) < m_limits.maxConnections) {
        QLocalSocket* socket = m_server.nextPendingConnection();
        if (socket == nullptr) {
            break;
        }
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        // Qt reads no further ahead than one whole request.
        socket->setReadBufferSize(kMaxHeaderBytes + kMaxBodyBytes + 1);
        m_connections.push_back({socket, QByteArray(), m_clock() + m_limits.requestDeadline});
        QObject::connect(socket, &QLocalSocket::readyRead, &m_server,
                         [this, socket] { OnReadyRead(socket); });
        QObject::connect(socket, &QLocalSocket::disconnected, &m_server,
                         [this, socket] { Drop(socket, false); });
        if (!m_deadlineTimer.isActive()) {
            const auto tick = std::max<std::chrono::milliseconds>(m_limits.requestDeadline / 4,
                                                                  std::chrono::milliseconds(10));
            m_deadlineTimer.start(tick);
        }
        if (socket->bytesAvailable() > 0) {
            OnReadyRead(socket);
        }
    }
}

void CSingleInstance::OnReadyRead(QLocalSocket* socket) {
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [socket](const Connection& c) { return c.socket == socket; });
    if (found == m_connections.end()) {
        return;
    }
    // One byte past the largest request is enough to see that it is too large.
    const qsizetype room = kMaxHeaderBytes + kMaxBodyBytes + 1 - found->received.size();
    found->received += socket->read(std::max<qsizetype>(room, 1));
    SecondStart request;
    const int state = parseRequest(found->received, request);
    if (state == 0) {
        return;
    }
    if (state < 0) {
        Drop(socket, true);
        return;
    }
    Drop(socket, false);
    if (m_onRequest) {
        socket->write(kDoneAnswer);
        socket->flush();
        // Handled from the event loop, once this connection is done with: the handler may
        // open a dialog, and neither the second start nor this socket should wait for the
        // user to close it.
        QMetaObject::invokeMethod(
            &m_server,
            [this, request = std::move(request)] {
                if (m_onRequest) {
                    m_onRequest(request);
                }
            },
            Qt::QueuedConnection);
    }
    socket->disconnectFromServer();
}

void CSingleInstance::Drop(QLocalSocket* socket, bool abort) {
    const auto found = std::find_if(m_connections.begin(), m_connections.end(),
                                    [socket](const Connection& c) { return c.socket == socket; });
    if (found == m_connections.end()) {
        return;
    }
    m_connections.erase(found);
    QObject::disconnect(socket, nullptr, &m_server, nullptr);
    if (abort) {
        socket->abort();
        socket->deleteLater();
    }
    if (m_connections.empty()) {
        m_deadlineTimer.stop();
    }
    // A place is free: the next waiting connection is taken up, from the event loop so that
    // a socket being handled now is not torn down under its caller.
    QMetaObject::invokeMethod(
        &m_server, [this] { TakeConnections(); }, Qt::QueuedConnection);
}

void CSingleInstance::DropOverdueConnections() {
    const auto now = m_clock();
    std::vector<QLocalSocket*> overdue;
    for (const Connection& connection : m_connections) {
        if (connection.deadline <= now) {
            overdue.push_back(connection.socket);
        }
    }
    for (QLocalSocket* socket : overdue) {
        Drop(socket, true);
    }
}

}  // namespace qm
