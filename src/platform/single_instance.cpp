#include "platform/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace glimra {

namespace {

// A request is a few paths; anything larger is not from us.
constexpr qint64 kMaxRequestBytes = 1 << 20;
constexpr int kAcceptTimeoutMs = 2000;
constexpr int kProbeTimeoutMs = 200;
const QString kPathsMember = QStringLiteral("paths");
const QByteArray kAck = QByteArrayLiteral("ok\n");

bool peerIsSameUser(QLocalSocket* socket) {
    struct ucred cred {};
    socklen_t len = sizeof(cred);
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    return cred.uid == ::getuid();
}

}  // namespace

QString SingleInstance::defaultSocketPath() {
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty()) runtime = QDir::tempPath();
    return runtime + QStringLiteral("/glimra-%1.socket").arg(::getuid());
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), m_socketPath(std::move(socketPath)) {}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
}

bool SingleInstance::forwardToRunningInstance(const QStringList& paths, int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs)) return false;
    // The paths are private: only a Glimra of the same user gets them.
    if (!peerIsSameUser(&socket)) return false;
    QJsonArray list;
    for (const QString& path : paths) list.append(QFileInfo(path).absoluteFilePath());
    socket.write(QJsonDocument(QJsonObject{{kPathsMember, list}}).toJson(QJsonDocument::Compact));
    socket.write("\n");
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    // Only an answer proves the running instance took the request.
    while (socket.bytesAvailable() < kAck.size()) {
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    }
    return socket.readAll().startsWith(kAck);
}

bool SingleInstance::listen() {
    if (m_server) return m_server->isListening();
    // Two launches at once must not both take the socket.
    QLockFile lock(m_socketPath + QStringLiteral(".lock"));
    if (!lock.tryLock(kAcceptTimeoutMs)) return false;
    // Qt replaces an existing socket file when listening, so ask first whether
    // somebody answers there; a socket left behind by a crash answers nobody.
    {
        QLocalSocket probe;
        probe.connectToServer(m_socketPath);
        if (probe.waitForConnected(kProbeTimeoutMs)) return false;
    }
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_socketPath)) return false;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (!peerIsSameUser(socket)) {
                socket->abort();
                continue;
            }
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readRequest(socket); });
            if (socket->bytesAvailable() > 0) readRequest(socket);
        }
    });
    return true;
}

bool SingleInstance::isListening() const { return m_server && m_server->isListening(); }

void SingleInstance::stopListening() {
    if (!m_server) return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

bool SingleInstance::isAnswered(int timeoutMs) const {
    QLocalSocket probe;
    probe.connectToServer(m_socketPath);
    return probe.waitForConnected(timeoutMs);
}

void SingleInstance::readRequest(QLocalSocket* socket) {
    if (socket->bytesAvailable() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    if (!socket->canReadLine()) return;
    const auto paths = decodeOpenRequest(socket->readLine(kMaxRequestBytes));
    if (!paths) {
        socket->abort();
        return;
    }
    socket->write(kAck);
    socket->flush();
    socket->disconnectFromServer();
    emit openRequested(*paths);
}

std::optional<QStringList> decodeOpenRequest(const QByteArray& line) {
    const QJsonDocument doc = QJsonDocument::fromJson(line.trimmed());
    const QJsonValue list = doc.object().value(kPathsMember);
    if (!doc.isObject() || !list.isArray()) return std::nullopt;
    QStringList paths;
    for (const QJsonValue& value : list.toArray()) {
        // Only absolute file system paths are opened; anything else is ignored.
        // Qt counts ":/..." (its resources) as absolute, and a NUL would end the
        // name the system sees before the name the program shows.
        const QString path = value.toString();
        if (value.isString() && path.startsWith(QLatin1Char('/')) && !path.contains(QChar(0)))
            paths.append(QDir::cleanPath(path));
    }
    return paths;
}

}  // namespace glimra
