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
constexpr char kLockName[] = "Quillmark.exe.lock";
constexpr char kSocketName[] = "Quillmark.exe.socket";
constexpr char kComeForwardRequest[] = "come-forward\n";
constexpr char kDoneAnswer[] = "done\n";
constexpr int kMaxRequestBytes = 64;

// A folder that only this user can enter: anything else could let another user take the lock
// or answer in the first instance's place.
bool isPrivateFolder(const QByteArray& path) {
    struct stat info {};
    return lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 077) == 0;
}

QString socketPath() {
    const QString folder = InstanceRunFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + QLatin1String(kSocketName);
}

// The peer of a local connection must run as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
    ucred credentials{};
    socklen_t length = sizeof(credentials);
    return getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED,
                      &credentials, &length) == 0 &&
           credentials.uid == getuid();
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

CSingleInstance::CSingleInstance() = default;

CSingleInstance::~CSingleInstance() {
    m_server.close();
}

bool CSingleInstance::Acquire() {
    const QString folder = InstanceRunFolder();
    if (folder.isEmpty()) {
        return true;
    }
    m_lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + QLatin1String(kLockName));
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

bool CSingleInstance::AskFirstInstanceToComeForward(int timeoutMs) {
    const QString path = socketPath();
    if (path.isEmpty()) {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(kComeForwardRequest);
    if (!socket.waitForBytesWritten(timeoutMs)) {
        return false;
    }
    QByteArray answer;
    while (!answer.contains('\n') && answer.size() < kMaxRequestBytes &&
           socket.waitForReadyRead(timeoutMs)) {
        answer += socket.readAll();
    }
    return answer == kDoneAnswer;
}

bool CSingleInstance::Listen(std::function<void()> comeForward) {
    const QString path = socketPath();
    if (path.isEmpty()) {
        return false;
    }
    m_comeForward = std::move(comeForward);
    // The lock is ours, so a socket file left there can only be a dead instance's.
    QLocalServer::removeServer(path);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server,
                     [this] { OnNewConnection(); });
    return m_server.listen(path);
}

void CSingleInstance::StopListening() {
    m_server.close();
    m_comeForward = nullptr;
}

void CSingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server.nextPendingConnection()) {
        QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->peek(kMaxRequestBytes);
            if (!request.contains('\n')) {
                if (request.size() >= kMaxRequestBytes) {
                    socket->abort();
                }
                return;
            }
            socket->readAll();
            if (request == kComeForwardRequest && m_comeForward) {
                m_comeForward();
                socket->write(kDoneAnswer);
                socket->flush();
            }
            socket->disconnectFromServer();
        });
    }
}

}  // namespace qm
