// The folder probe: its answers for real folders, and the time limit that keeps a
// folder that never answers (a hung network mount) from blocking anyone.

#include "media/folder_probe.h"
#include "media/recent_folders.h"

#include "platform/defaults_store.h"
#include "platform/preferences.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

constexpr int kWaitMs = 5000;

// A listing that hangs until the test lets it go, like a dead network share.
class Gate {
public:
    void wait() {
        std::unique_lock lock(m_mutex);
        ++m_waiting;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
    }
    void open() {
        const std::lock_guard lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    ~Gate() { open(); }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    int m_waiting = 0;
};

TEST(FolderProbe, ShallowPhotoTestGoesByVisibleNamesOnly) {
    test::TempDir dir;
    struct Case {
        const char* name;
        QStringList files;
        bool hasPhotos;
    };
    const Case cases[] = {
        {"a photo", {"x/beach.jpg"}, true},
        {"a video in capitals", {"x/CLIP.MOV"}, true},
        {"photos only in a sub-folder", {"x/sub/a.jpg", "x/notes.txt"}, false},
        {"only a hidden photo", {"x/.beach.jpg"}, false},
        {"empty", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir folder;
        folder.mkdir(QStringLiteral("x"));
        for (const QString& f : c.files) folder.write(f, "data");
        EXPECT_EQ(folderHasPhotos(folder.file(QStringLiteral("x"))), c.hasPhotos);
    }
    // Only the name decides: a pipe called a.jpg counts and is never opened.
    dir.mkdir(QStringLiteral("pipes"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("pipes/a.jpg"))).constData(), 0600), 0);
    EXPECT_TRUE(folderHasPhotos(dir.file(QStringLiteral("pipes"))));
    // A name the program cannot hold is not a photo it could show.
    dir.mkdir(QStringLiteral("latin1"));
    const QByteArray latin1 = QFile::encodeName(dir.file(QStringLiteral("latin1"))) + "/caf\xe9.jpg";
    const int fd = ::open(latin1.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_FALSE(folderHasPhotos(dir.file(QStringLiteral("latin1"))));
    // What cannot be listed holds nothing.
    EXPECT_FALSE(folderHasPhotos(dir.file(QStringLiteral("pipes/a.jpg"))));
    EXPECT_FALSE(folderHasPhotos(dir.file(QStringLiteral("nowhere"))));
}

TEST(FolderProbe, AnswersForFoldersThatAreThereEmptyOrGone) {
    test::TempDir dir;
    dir.writeImage(QStringLiteral("full/a.png"), 4, 4);
    dir.mkdir(QStringLiteral("empty"));
    dir.write(QStringLiteral("file.txt"), "x");
    dir.mkdir(QStringLiteral("deleted"));
    QDir(dir.file(QStringLiteral("deleted"))).removeRecursively();
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.file(QStringLiteral("fifo"))).constData(), 0600), 0);
    QFile::link(dir.file(QStringLiteral("full")), dir.file(QStringLiteral("link")));

    const std::pair<const char*, FolderAnswer> cases[] = {
        {"full", FolderAnswer::ready},       {"link", FolderAnswer::ready},    {"empty", FolderAnswer::noPhotos},
        {"deleted", FolderAnswer::missing},  {"file.txt", FolderAnswer::missing}, {"fifo", FolderAnswer::missing},
    };
    test::ManualClock clock;
    QObject context;
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        std::optional<FolderAnswer> answer;
        FolderProbe::answer(dir.file(QString::fromLatin1(name)), 1.0, folderExists, folderHasPhotos, clock, &context,
                            [&](FolderAnswer a) { answer = a; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return answer.has_value(); }, kWaitMs));
        EXPECT_EQ(*answer, expected);
    }
}

TEST(FolderProbe, AFolderThatNeverAnswersGivesUnansweredAtTheDeadlineAndItsLateAnswerIsDropped) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("d.json")));
    Preferences preferences(store);
    test::ManualClock clock;
    // Owned by the check too: a check may outlive the test's frame.
    auto gate = std::make_shared<Gate>();
    auto checks = std::make_shared<std::atomic<int>>(0);
    RecentFolders::Services services;
    services.preferences = &preferences;
    services.clock = &clock;
    services.exists = [gate, checks](const QString&) {
        ++*checks;
        gate->wait();
        return true;
    };
    services.hasPhotos = [](const QString&) { return true; };
    RecentFolders recents(services);
    recents.remember(QStringLiteral("/net/share"), true);
    const RecentFolder entry = recents.entries().first();

    // The call returns at once while the check hangs; only the deadline answers.
    int firstOpens = 0;
    QObject window;
    recents.openIfAvailable(entry, &window, [&](const QString&) { ++firstOpens; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return (checks->load()) == (1); }, kWaitMs));
    clock.advance(0.9);
    EXPECT_TRUE(recents.unanswered().isEmpty());
    clock.advance(0.1);
    EXPECT_EQ(recents.unanswered(), QSet<QString>{entry.path});
    EXPECT_EQ(recents.entries().first(), entry);  // no missing date for a folder that did not answer

    // A refresh meanwhile waits for the same stuck check instead of starting another.
    bool refreshed = false;
    recents.refresh([&] { refreshed = true; });
    EXPECT_TRUE(recents.checking());
    bool second = false;
    recents.refresh([&] { second = true; });  // returns at once while one runs
    EXPECT_TRUE(second);
    clock.advance(1.0);
    EXPECT_TRUE(refreshed);
    EXPECT_FALSE(recents.checking());
    EXPECT_EQ(checks->load(), 1);

    // Once the share wakes, its late answer reaches nobody who gave up on it; the
    // next probe starts a fresh check and opens the folder. A probe asked while
    // the late answer is on its way joins that check, so each is asked only once
    // the one before has opened: asking on every turn started a third check
    // before the second was seen.
    gate->open();
    int asked = 0;
    int laterOpens = 0;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (laterOpens < asked) return false;
            if (checks->load() == 2) return true;
            ++asked;
            recents.openIfAvailable(entry, &window, [&](const QString&) { ++laterOpens; });
            return false;
        },
        kWaitMs));
    EXPECT_EQ(checks->load(), 2);
    EXPECT_EQ(firstOpens, 0);
    EXPECT_TRUE(recents.unanswered().isEmpty());
}

TEST(FolderProbe, OpeningARecentFolderProbesItFirst) {
    test::TempDir dir;
    DefaultsStore store(dir.file(QStringLiteral("d.json")));
    Preferences preferences(store);
    test::ManualClock clock;
    RecentFolders::Services services;
    services.preferences = &preferences;
    services.clock = &clock;
    RecentFolders recents(services);
    const QString empty = dir.mkdir(QStringLiteral("empty"));
    const QString gone = dir.mkdir(QStringLiteral("gone"));
    const QString closed = dir.mkdir(QStringLiteral("closed"));
    for (const QString& p : {empty, gone, closed}) recents.remember(p, true);
    QDir(gone).removeRecursively();

    // A folder without photos still opens, and is then known as such.
    QStringList opened;
    QObject window;
    recents.openIfAvailable(recents.entries().at(2), &window, [&](const QString& p) { opened << p; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return (opened) == (QStringList{empty}); }, kWaitMs));
    EXPECT_TRUE(recents.pathsWithoutPhotos().contains(empty));

    // A deleted folder opens nothing and is marked missing.
    recents.openIfAvailable(recents.entries().at(1), &window, [&](const QString& p) { opened << p; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return recents.entries().at(1).missingSince.has_value(); }, kWaitMs));
    EXPECT_EQ(recents.entries().at(1).missingSince, clock.now());
    EXPECT_EQ(opened, QStringList{empty});

    // The window that asked closed meanwhile: the answer is applied, nothing opens.
    auto* closing = new QObject;
    bool openedClosed = false;
    recents.openIfAvailable(recents.entries().at(0), closing, [&](const QString&) { openedClosed = true; });
    delete closing;
    ASSERT_TRUE(QTest::qWaitFor([&] { return recents.pathsWithoutPhotos().contains(closed); }, kWaitMs));
    EXPECT_FALSE(openedClosed);
}

}  // namespace
}  // namespace glimra
