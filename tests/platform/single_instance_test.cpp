#include "platform/single_instance.h"

#include <QDir>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QtConcurrent>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace glimra {
namespace {

// The second launch blocks while it waits for the answer, so it runs on a thread.
bool forwardInBackground(const QString& socket, const QStringList& paths) {
    QFuture<bool> sent = QtConcurrent::run([socket, paths] { return SingleInstance(socket).forwardToRunningInstance(paths); });
    while (!sent.isFinished()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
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

}  // namespace
}  // namespace glimra
