/*
 * Takes each connection, collects its bytes until the request headers are complete, counts the
 * request by path and plays back the answer stored for that path. A test registers answers and
 * uses url() to reach them. Everything runs on signals in the owner's thread, so an event loop
 * must be running there for a client to get a reply.
 */
#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the updater's tests. Each path has a
// canned answer: a body, a redirect, an endless stream, or silence.

#include <QHash>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace glimra::test {

class LocalHttpServer : public QObject {
public:
    // The helper functions below fill this by position, so the order of its fields must not change
    // without them.
    struct Answer {
        enum class Kind { body, silence, endless };
        Kind kind = Kind::body;
        int status = 200;
        QByteArray body;
        // Extra header lines, e.g. "Location: …" or a Content-Length that lies.
        QByteArrayList headers;
        // False leaves out the true length, so that headers can carry a made-up one without a
        // second Content-Length beside it.
        bool sendLength = true;
    };

    static Answer body(QByteArray bytes) { return {Answer::Kind::body, 200, std::move(bytes), {}, true}; }
    static Answer redirect(const QByteArray& to) { return {Answer::Kind::body, 302, {}, {"Location: " + to}, true}; }
    // The request is read and counted, but the connection stays open without a byte sent, so only
    // the client's own timeout ends it.
    static Answer silence() { return {Answer::Kind::silence, 200, {}, {}, true}; }
    // Streams bytes until the client goes, claiming a length when given.
    static Answer endless(QByteArrayList headers = {}) {
        return {Answer::Kind::endless, 200, {}, std::move(headers), false};
    }

    LocalHttpServer() {
        // No port is given, so the system picks a free one, and url() has to ask the server for
        // it.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several waiting connections, so all of them are taken.
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                // Otherwise a finished socket would stay until the server itself is destroyed.
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
            }
        });
    }

    // The path must start with a slash, as it follows the port directly.
    QUrl url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    void answer(const QString& path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    int requests(const QString& path) const { return m_requests.value(path); }

private:
    void read(QTcpSocket* socket) {
        // A request may arrive in pieces, so the bytes are kept per socket until the blank line
        // that ends the headers.
        QByteArray& buffer = m_pending[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QList<QByteArray> requestLine = buffer.left(buffer.indexOf("\r\n")).split(' ');
        // buffer refers into this hash and is gone after the removal, so the request line is
        // copied out first.
        m_pending.remove(socket);
        // "GET /a HTTP/1.1" splits into three parts, and the second is the path.
        const QString path = requestLine.size() > 1 ? QString::fromLatin1(requestLine[1]) : QString();
        // Counted before the answer is chosen, so silent and unknown paths count too.
        ++m_requests[path];
        const Answer answer = m_answers.value(path, Answer{Answer::Kind::body, 404, "not here", {}, true});
        if (answer.kind == Answer::Kind::silence) return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " X\r\nConnection: close\r\n";
        for (const QByteArray& header : answer.headers) head += header + "\r\n";
        if (answer.kind == Answer::Kind::body && answer.sendLength)
            head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        socket->write(head + "\r\n");
        if (answer.kind == Answer::Kind::body) {
            socket->write(answer.body);
            // Closes only after the bytes already written have been sent.
            socket->disconnectFromHost();
            return;
        }
        const QByteArray chunk(64 * 1024, 'x');
        socket->write(chunk);
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
            // Adds a chunk only when less than one is waiting, so a slow client cannot make the
            // send buffer grow without end.
            if (socket->bytesToWrite() < chunk.size()) socket->write(chunk);
        });
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QString, int> m_requests;
    QHash<QTcpSocket*, QByteArray> m_pending;
};

}  // namespace glimra::test
