// Photos decode in helper processes (this test binary, started again): the same
// image as in the program's own process, helpers kept and replaced, a cancelled
// decode ending its helper at once, and a quit leaving no decode behind.

#include "platform/decoder_processes.h"

#include "platform/image_source.h"
#include "platform/thread_priority.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <vector>
#include <future>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace glimra {
namespace {

QString thisProgram() { return QStringLiteral("/proc/self/exe"); }

// The helpers this process started, from the children of each of its threads.
QList<pid_t> helperIds() {
    QList<pid_t> ids;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(QStringLiteral("/proc/self/task/%1/children").arg(task));
        if (!children.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& id : children.readAll().simplified().split(' '))
            if (!id.isEmpty()) ids.append(pid_t(id.toInt()));
    }
    return ids;
}

QString writeJpeg(const test::TempDir& dir) {
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    const QString path = dir.file(QStringLiteral("photo.jpg"));
    EXPECT_TRUE(picture.save(path, "JPEG", 95));
    return path;
}

// Helpers that have served one decode: the one helper they started.
struct OneHelper {
    test::TempDir dir;
    QString path = writeJpeg(dir);
    DecoderProcesses helpers{thisProgram()};
    pid_t helper = [this] {
        const QList<pid_t> started = helpers.decode(path, 60)->image ? helperIds() : QList<pid_t>();
        return started.size() == 1 ? started[0] : pid_t(-1);
    }();
};

// The helper program is this test binary started again, and the small decoder
// program the viewer ships beside itself.
class DecodeInAHelper : public ::testing::TestWithParam<QString> {};

INSTANTIATE_TEST_SUITE_P(Programs, DecodeInAHelper,
                         ::testing::Values(thisProgram(), QStringLiteral(GLIMRA_DECODER_PROGRAM)));

TEST_P(DecodeInAHelper, AsInTheProgramAndStayForTheNext) {
    test::TempDir dir;
    const QString path = writeJpeg(dir);
    DecoderProcesses helpers(GetParam());

    const auto decoded = helpers.decode(path, 60);
    ASSERT_TRUE(decoded);
    ASSERT_TRUE(decoded->image) << decodeFailureName(decoded->image.failure());
    auto source = ImageSource::open(path);
    ASSERT_TRUE(source);
    const auto here = (*source)->createThumbnail(60);
    ASSERT_TRUE(here);
    EXPECT_EQ(decoded->image->size(), QSize(60, 40));
    EXPECT_EQ(decoded->image->format(), here->format());
    EXPECT_EQ(decoded->image->pixel(30, 20), here->pixel(30, 20));
    EXPECT_EQ(decoded->orientedSize, QSize(120, 80));

    // A failure comes back as its reason; the helper serves on.
    const QString text = dir.write(QStringLiteral("notes.jpg"), "not a photo");
    const auto refused = helpers.decode(text, 60);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->image.failureIfAny(), DecodeFailure::unsupported);
    EXPECT_EQ(helpers.decode(dir.file(QStringLiteral("gone.jpg")), 60)->image.failureIfAny(), DecodeFailure::vanished);
    EXPECT_TRUE(helpers.decode(path, 0)->image);
    EXPECT_EQ(helpers.startedCount(), 1);
}

TEST(DecoderProcesses, AHelperThatEndedIsReplaced) {
    OneHelper f;
    ASSERT_GT(f.helper, 0);
    DecoderProcesses& helpers = f.helpers;
    const QString& path = f.path;
    ::kill(f.helper, SIGKILL);
    siginfo_t ended{};
    ASSERT_EQ(::waitid(P_PID, id_t(f.helper), &ended, WEXITED | WNOWAIT), 0);  // dead, not reaped

    const auto decoded = helpers.decode(path, 60);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->image);
    EXPECT_EQ(helpers.startedCount(), 2);
    EXPECT_FALSE(helperIds().contains(f.helper));  // reaped
}

// Thumbnails decode on lowered threads: their helpers run lowered too, and a
// photo's decode (a normal thread) never lands in one of them.
TEST(DecoderProcesses, PhotosAndThumbnailsDecodeInHelpersAtTheirOwnPriority) {
    test::TempDir dir;
    const QString path = writeJpeg(dir);
    DecoderProcesses helpers(thisProgram());
    const int normal = ::getpriority(PRIO_PROCESS, id_t(::gettid()));
    const auto decodeLowered = [&] {
        return std::async(std::launch::async, [&] {
                   lowerToUtilityPriority();
                   const auto decoded = helpers.decode(path, 60);
                   return decoded && decoded->image;
               })
            .get();
    };
    const auto decode = [&] {
        const auto decoded = helpers.decode(path, 60);
        return decoded && decoded->image;
    };

    ASSERT_TRUE(decodeLowered());
    const QList<pid_t> lowered = helperIds();
    ASSERT_EQ(lowered.size(), 1);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(lowered[0])), normal + kUtilityNiceness);

    ASSERT_TRUE(decode());
    QList<pid_t> photos = helperIds();
    photos.removeAll(lowered[0]);
    ASSERT_EQ(photos.size(), 1);
    EXPECT_EQ(::getpriority(PRIO_PROCESS, id_t(photos[0])), normal);

    // Each class serves on in its own helper.
    EXPECT_TRUE(decodeLowered());
    EXPECT_TRUE(decode());
    EXPECT_EQ(helpers.startedCount(), 2);
}

// A decode that stops responding (its helper stopped here) gives up as soon as
// its flag is raised, and its helper is ended, not left running.
TEST(DecoderProcesses, ACancelledDecodeEndsItsHelperAtOnce) {
    OneHelper f;
    ASSERT_GT(f.helper, 0);
    DecoderProcesses& helpers = f.helpers;
    const QString& path = f.path;
    ::kill(f.helper, SIGSTOP);

    CancelFlag cancel;
    auto pending = std::async(std::launch::async, [&] { return helpers.decode(path, 60, cancel); });
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    cancel.cancel();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto result = pending.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->image.failureIfAny(), DecodeFailure::cancelled);
    EXPECT_TRUE(helperIds().isEmpty());

    // Raised before it starts, a decode takes no helper at all.
    EXPECT_EQ(helpers.decode(path, 60, cancel)->image.failureIfAny(), DecodeFailure::cancelled);
    EXPECT_EQ(helpers.startedCount(), 1);
}

// At quit every helper ends, a decode under way gives up, and no later decode
// falls back to the program's own process.
TEST(DecoderProcesses, AfterShutDownNoDecodeRuns) {
    OneHelper f;
    ASSERT_GT(f.helper, 0);
    DecoderProcesses& helpers = f.helpers;
    const QString& path = f.path;
    ::kill(f.helper, SIGSTOP);
    auto pending = std::async(std::launch::async, [&] { return helpers.decode(path, 60); });
    EXPECT_EQ(pending.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);

    helpers.shutDown();
    ASSERT_EQ(pending.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(pending.get()->image.failureIfAny(), DecodeFailure::cancelled);
    EXPECT_EQ(helpers.decode(path, 60)->image.failureIfAny(), DecodeFailure::cancelled);
    EXPECT_TRUE(helperIds().isEmpty());
}

TEST(DecoderProcesses, TheDecoderProgramBesideTheExecutableIsTakenWhenItCanRun) {
    test::TempDir dir;
    const QString named = dir.file(QLatin1String(kDecoderProgramName));
    struct Case {
        const char* name;
        std::function<void()> make;
        bool taken;
    };
    const std::vector<Case> cases{
        {"none beside it", [] {}, false},
        {"a file that cannot run", [&] { dir.write(QLatin1String(kDecoderProgramName), "#!/bin/sh\n"); }, false},
        {"an executable", [&] { QFile::setPermissions(named, QFile::ReadOwner | QFile::ExeOwner); }, true},
        {"a folder of that name",
         [&] {
             QFile::remove(named);
             QDir(dir.path()).mkdir(QLatin1String(kDecoderProgramName));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        EXPECT_EQ(decoderHelperProgram(dir.path()), c.taken ? named : thisProgram());
    }
    EXPECT_EQ(decoderHelperProgram(QString()), thisProgram());
}

// A helper that cannot be started leaves the decode to the caller.
TEST(DecoderProcesses, WithoutAHelperProgramTheCallerDecodes) {
    test::TempDir dir;
    DecoderProcesses helpers(dir.file(QStringLiteral("missing-program")));
    EXPECT_FALSE(helpers.decode(writeJpeg(dir), 60));
}

}  // namespace
}  // namespace glimra
