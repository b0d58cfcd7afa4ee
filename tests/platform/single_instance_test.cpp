#include "platform/single_instance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace glimra {
namespace {

constexpr uid_t kNobody = 65534;
constexpr int kForwardLimitMs = 10000;

// The second launch blocks while it waits for the answer, so it runs on a thread.
bool forwardInBackground(const QString& socket, const QStringList& paths) {
    QFuture<bool> sent = QtConcurrent::run([socket, paths] { return SingleInstance(socket).forwardToRunningInstance(paths); });
    // The first instance answers from this thread's event loop.
    if (!QTest::qWaitFor([&] { return sent.isFinished(); }, kForwardLimitMs)) {
        ADD_FAILURE() << "the second launch never finished";
        sent.waitForFinished();  // it gives up by itself after its own time-out
    }
    return sent.result();
}

TEST(SingleInstance, SecondLaunchHandsItsPathsToTheFirst) {
    test::TempDir dir;
    const QString socket = dir.file(QStringLiteral("s.socket"));
    EXPECT_FALSE(SingleInstance(socket).forwardToRunningInstance({QStringLiteral("/x.jpg")}, 200));

    SingleInstance first(socket);
    ASSERT_TRUE(first.listen());
    QSignalSpy spy(&first, &SingleInstance::openRequested);

    EXPECT_TRUE(forwardInBackground(socket, {QStringLiteral("/photos/./a.jpg"), QStringLiteral("relative.png")}));
    ASSERT_TRUE(spy.count() == 1 || spy.wait(2000));
    const QStringList paths = spy.at(0).at(0).toStringList();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths.at(0), QStringLiteral("/photos/a.jpg"));
    EXPECT_EQ(paths.at(1), QDir::current().absoluteFilePath(QStringLiteral("relative.png")));

    // No paths: the running instance is asked for a new window.
    EXPECT_TRUE(forwardInBackground(socket, {}));
    ASSERT_TRUE(spy.count() == 2 || spy.wait(2000));
    EXPECT_TRUE(spy.at(1).at(0).toStringList().isEmpty());
}

TEST(SingleInstance, AnInstanceCanStepAsideForANewCopyAndComeBack) {
    test::TempDir dir;
    const QString socket = dir.file(QStringLiteral("s.socket"));
    SingleInstance running(socket);
    ASSERT_TRUE(running.listen());
    EXPECT_TRUE(SingleInstance(socket).isAnswered());

    // Stepped aside: a new copy finds nobody and takes the socket itself.
    running.stopListening();
    EXPECT_FALSE(running.isListening());
    EXPECT_FALSE(SingleInstance(socket).isAnswered());
    {
        SingleInstance copy(socket);
        ASSERT_TRUE(copy.listen());
        EXPECT_TRUE(running.isAnswered());
    }
    // The copy went: the first one answers again.
    ASSERT_TRUE(running.listen());
    EXPECT_TRUE(forwardInBackground(socket, {QStringLiteral("/x.jpg")}));
}

TEST(SingleInstance, StaleSocketIsReplacedAndGarbageIgnored) {
    test::TempDir dir;
    const QString socket = dir.file(QStringLiteral("s.socket"));
    dir.write(QStringLiteral("s.socket"), "left behind by a crash");
    SingleInstance first(socket);
    ASSERT_TRUE(first.listen());
    QSignalSpy spy(&first, &SingleInstance::openRequested);

    QLocalSocket rogue;
    rogue.connectToServer(socket);
    ASSERT_TRUE(rogue.waitForConnected(1000));
    rogue.write("{\"paths\": \"not a list\"}\n");
    rogue.flush();
    QCoreApplication::processEvents();
    EXPECT_FALSE(spy.wait(300));

    QLocalSocket relative;
    relative.connectToServer(socket);
    ASSERT_TRUE(relative.waitForConnected(1000));
    relative.write("{\"paths\": [\"../etc/passwd\", 5, \"/ok.jpg\"]}\n");
    relative.flush();
    ASSERT_TRUE(spy.wait(2000));
    EXPECT_EQ(spy.at(0).at(0).toStringList(), QStringList{QStringLiteral("/ok.jpg")});

    // A second instance on the same socket cannot take it over.
    SingleInstance second(socket);
    EXPECT_FALSE(second.listen());
}

TEST(SingleInstance, ARequestLineGivesOnlyItsCleanAbsolutePaths) {
    struct Case {
        QByteArray line;
        std::optional<QStringList> paths;
    };
    const Case cases[] = {
        {R"({"paths": ["/a/b.jpg", "/c/./d/../e.png"]})" "\n", QStringList{"/a/b.jpg", "/c/e.png"}},
        {R"({"paths": []})", QStringList{}},
        {R"({"paths": ["rel.jpg", 5, null, {"x": 1}, "/ok.jpg"]})", QStringList{"/ok.jpg"}},
        // Qt's own resources, one of them cleaned to a name relative to the wrong folder.
        {R"({"paths": [":/icons/app.png", ":/../photo.jpg", "/ok.jpg"]})", QStringList{"/ok.jpg"}},
        // A NUL would end the name the system opens before the name shown.
        {R"({"paths": ["/photos/a.jpg\u0000.png", "/b.jpg"]})", QStringList{"/b.jpg"}},
        {R"({"paths": "/a.jpg"})", std::nullopt},
        {R"(["/a.jpg"])", std::nullopt},
        {"{\"paths\": [\"/a.jpg\"", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeOpenRequest(c.line), c.paths) << c.line.constData();
    }
}

// Somebody else's program waiting where ours would, claiming to take the
// paths: a child that becomes another user and answers one request. Only
// plain system calls run in the child.
pid_t serveAsAnotherUser(const QByteArray& path) {
    // Bound under another name and moved into place once it listens, so the
    // socket answers as soon as it is seen.
    const QByteArray bound = path + ".new";
    const pid_t child = ::fork();
    if (child != 0) return child;
    if (::setresgid(kNobody, kNobody, kNobody) != 0 || ::setresuid(kNobody, kNobody, kNobody) != 0) ::_exit(1);
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, bound.constData(), std::min<size_t>(bound.size(), sizeof(address.sun_path) - 1));
    if (::bind(server, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) ::_exit(1);
    ::chmod(bound.constData(), 0777);
    if (::listen(server, 1) != 0 || ::rename(bound.constData(), path.constData()) != 0) ::_exit(1);
    const int client = ::accept(server, nullptr, nullptr);
    char buffer[4096];
    if (::read(client, buffer, sizeof(buffer)) > 0 && ::write(client, "ok\n", 3) == 3) ::_exit(0);
    ::_exit(1);
}

TEST(SingleInstance, ASocketOfAnotherUserIsNotTrustedWithThePaths) {
    if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    test::TempDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0);
    const QString socket = dir.file(QStringLiteral("s.socket"));
    const pid_t other = serveAsAnotherUser(QFile::encodeName(socket));
    ASSERT_GT(other, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 10000));

    EXPECT_FALSE(SingleInstance(socket).forwardToRunningInstance({QStringLiteral("/private/photo.jpg")}, 2000));
    ::kill(other, SIGKILL);
    ::waitpid(other, nullptr, 0);
}

}  // namespace
}  // namespace glimra
