#pragma once
// One running Glimra per user session: a second launch hands its paths to the
// running instance over a local socket and exits. The socket lives in the user's
// private runtime folder and only peers of the same user are heard.

#include <QByteArray>
#include <QObject>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

namespace glimra {

// A later launch's request line read back: the absolute paths it names, cleaned
// (anything else in the list is ignored: a relative name, a Qt resource name, a
// name holding a NUL); none when the line is not a request.
std::optional<QStringList> decodeOpenRequest(const QByteArray& line);

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket path for this user (tests pass their own).
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath(), QObject* parent = nullptr);
    ~SingleInstance() override;

    // Gives true when a running instance took the request; the caller then exits.
    // An empty list asks the running instance for a new window. Paths are made
    // absolute here, against this process's working folder.
    bool forwardToRunningInstance(const QStringList& paths, int timeoutMs = 2000) const;

    // Starts answering later launches. Gives false when the socket cannot be made
    // (the program then simply runs without forwarding).
    bool listen();
    bool isListening() const;
    // Stops answering (a newly installed copy takes over); listen() resumes.
    void stopListening();
    // Whether some instance answers at the socket now.
    bool isAnswered(int timeoutMs = 200) const;

signals:
    // A later launch asked to open these absolute paths (none: a new window).
    void openRequested(const QStringList& paths);

private:
    void readRequest(QLocalSocket* socket);

    QString m_socketPath;
    QLocalServer* m_server = nullptr;
};

}  // namespace glimra
