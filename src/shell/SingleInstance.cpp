#include "shell/SingleInstance.h"

#include <QDir>
#include <QLocalSocket>

#include "shell/ProgramEnvironment.h"
#include "shell/ShellLocations.h"
#include "store/Locations.h"

namespace tavo {

namespace {

constexpr char kActivate[] = "activate\n";

// The user's runtime directory; without a safe one, the user's own data directory.
QString DefaultDirectory() {
    const QString dir = UserRuntimeDirectory();
    return dir.isEmpty() ? UserDataDir() : dir;
}

}  // namespace

SingleInstance::SingleInstance(const QString& name, const QString& directory) : m_name(name) {
    m_dir = WithTrailingSlash(directory.isEmpty() ? DefaultDirectory() : directory);
}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
    if (m_lock) m_lock->unlock();
}

bool SingleInstance::TryAcquire() {
    QDir().mkpath(m_dir);
    m_lock = std::make_unique<QLockFile>(LockFilePath());
    // A lock is stale only when its process is gone, never by its age.
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    QLocalServer::removeServer(SocketPath());
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::OnNewConnection);
    // Without the socket the program still runs alone; it only cannot be called to the front.
    m_server->listen(SocketPath());
    return true;
}

bool SingleInstance::ActivateRunning(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kActivate);
    const bool written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return written;
}

void SingleInstance::OnNewConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto read = [this, socket] {
            if (socket->readAll().contains("activate")) emit activationRequested();
        };
        connect(socket, &QLocalSocket::readyRead, this, read);
        if (socket->bytesAvailable() > 0) read();
    }
}

}  // namespace tavo
