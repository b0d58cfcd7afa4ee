// Installing the program for the user: what lands where, that an earlier copy
// survives every failure and goes to the Bin only after the new one is in
// place, and the hand-over that quits only once the installed copy has started.

#include "app/installed_copy_handoff.h"
#include "app/self_installer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "support/manual_clock.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

// Runs SelfInstaller on a temporary home folder, with single steps replaced through System, and
// InstalledCopyHandoff on services that write to a log under a clock moved by hand. The installer
// tests read back the files in place, what was handed to the Bin and any temporary names left
// over. The hand-over tests compare the order of the log entries once the clock has moved. Tables
// cover the quoting of Exec values, and real child processes serve the read-only home and the
// check that an ended process no longer counts as running.
const QByteArray kEntry = QByteArrayLiteral(
    "[Desktop Entry]\nType=Application\nName=Glimra\nExec=glimra %F\nTryExec=glimra\nMimeType=image/png;\n\n"
    "[Desktop Action New]\nExec=glimra --elsewhere\n");

// A file that cannot be opened reads as empty, so a comparison with expected contents also fails
// when the file is missing.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Names under the folder that an install leaves behind by mistake.
QStringList temporaryLeftovers(const QString& folder) {
    QStringList found;
    // The names looked for begin with a dot, so without Hidden the list would stay empty and the
    // checks on it would prove nothing. Subdirectories is needed to reach folders such as
    // .local/bin.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (QFileInfo(path).fileName().startsWith(QStringLiteral(".glimra-"))) found.append(path);
    }
    return found;
}

// Each test gets its own home folder and a program file outside it. System starts out as the real
// one, so a step that a test does not replace works on the disk; only the Bin is replaced from the
// start.
class SelfInstallerTest : public ::testing::Test {
protected:
    SelfInstallerTest() {
        home = dir.mkdir(QStringLiteral("home"));
        program = dir.write(QStringLiteral("Downloads/glimra"), QByteArrayLiteral("new program"));
        system = SelfInstaller::System::real();
        // path is where the replaced copy lies now, original is where it was installed. The
        // contents are read before the removal, because they are the proof that the old program,
        // not the new one, was binned.
        system.moveToBin = [this](const QString& path, const QString& original) {
            binned.append({readAll(path), original});
            return QFile::remove(path);
        };
    }

    // Made anew for each call, so a test changes system or program first and then calls this.
    SelfInstaller installer() {
        return SelfInstaller(home, {program, kEntry, QByteArrayLiteral("<svg/>")}, system);
    }

    // Opening with WriteOnly truncates, so this also turns a home that already holds the new
    // program back to the old one. The file is closed, and its contents written out, when the
    // function returns.
    void installEarlierCopy() {
        QDir().mkpath(home + QStringLiteral("/.local/bin"));
        QFile old(home + QStringLiteral("/.local/bin/glimra"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old program");
    }

    test::TempDir dir;
    QString home;
    QString program;
    SelfInstaller::System system;
    QList<std::pair<QByteArray, QString>> binned;
};

TEST_F(SelfInstallerTest, InstallsTheProgramItsEntryAndIcon) {
    const InstallResult result = installer().install();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    const QString installed = home + QStringLiteral("/.local/bin/glimra");
    EXPECT_EQ(result.installedPath, installed);
    EXPECT_EQ(readAll(installed), QByteArrayLiteral("new program"));
    EXPECT_TRUE(QFileInfo(installed).isExecutable());

    // The entry starts the installed program; another group's lines stay.
    const QByteArray entry = readAll(home + QStringLiteral("/.local/share/applications/com.orvanstudio.glimra.desktop"));
    // The line breaks on both sides pin whole lines: "\nExec=" cannot match inside TryExec=, and
    // the argument %F has to survive the change of path. TryExec names a program only, so it
    // carries no %F.
    EXPECT_TRUE(entry.contains("\nExec=" + installed.toUtf8() + " %F\n"));
    EXPECT_TRUE(entry.contains("\nTryExec=" + installed.toUtf8() + "\n"));
    EXPECT_TRUE(entry.contains("\nExec=glimra --elsewhere\n"));
    EXPECT_TRUE(entry.contains("MimeType=image/png;"));
    EXPECT_EQ(readAll(home + QStringLiteral("/.local/share/icons/hicolor/scalable/apps/com.orvanstudio.glimra.svg")),
              QByteArrayLiteral("<svg/>"));
    // Nothing was installed before, so there was no earlier copy to bin.
    EXPECT_TRUE(binned.isEmpty());
    EXPECT_TRUE(temporaryLeftovers(home).isEmpty());
}

TEST_F(SelfInstallerTest, AnEarlierCopyGoesToTheBinOnlyAfterTheNewOneIsInPlace) {
    installEarlierCopy();
    const QString installed = home + QStringLiteral("/.local/bin/glimra");
    system.moveToBin = [this, installed](const QString& path, const QString& original) {
        // By now the new program is in place.
        EXPECT_EQ(readAll(installed), QByteArrayLiteral("new program"));
        binned.append({readAll(path), original});
        return QFile::remove(path);
    };
    // The first round uses the real exchange on the copy installed above. The second takes the
    // route for file systems that cannot swap two files, and must end in the same state.
    for (const bool exchangeWorks : {true, false}) {
        SCOPED_TRACE(exchangeWorks ? "swapped in one step" : "file system without exchange");
        binned.clear();
        if (!exchangeWorks) {
            // The first round left the new program in place, so the old one has to be put back.
            installEarlierCopy();
            // EINVAL means that the swap is not supported here, and the install still succeeds by
            // another route. Compare EIO in the next test, which makes the install fail.
            system.exchange = [](const QString&, const QString&) { return EINVAL; };
        }
        ASSERT_TRUE(installer().install().ok);
        EXPECT_EQ(readAll(installed), QByteArrayLiteral("new program"));
        ASSERT_EQ(binned.size(), 1);
        EXPECT_EQ(binned[0].first, QByteArrayLiteral("old program"));
        EXPECT_EQ(binned[0].second, installed);
        EXPECT_TRUE(temporaryLeftovers(home).isEmpty());
    }

    // Without a usable Bin the replaced copy is removed, not left lying about.
    installEarlierCopy();
    // The loop left the failing exchange in system; the real one is restored so that only the Bin
    // differs here.
    system.exchange = SelfInstaller::System::real().exchange;
    system.moveToBin = [](const QString&, const QString&) { return false; };
    ASSERT_TRUE(installer().install().ok);
    EXPECT_TRUE(temporaryLeftovers(home).isEmpty());
}

TEST_F(SelfInstallerTest, AFailedStepLeavesTheEarlierCopyAndNothingElse) {
    struct Case {
        const char* name;
        // Breaks one thing, either a step in the System or the program file itself. Both arguments
        // are copies made for the case.
        std::function<void(SelfInstaller::System&, QString& program)> breakIt;
        QString reasonStart;
    };
    const Case cases[] = {
        {"the program file vanished", [](SelfInstaller::System&, QString& p) { QFile::remove(p); },
         QStringLiteral("The file no longer exists")},
        {"the disk is full while copying",
         [](SelfInstaller::System& s, QString&) { s.copyNew = [](const QString&, const QString&) { return ENOSPC; }; },
         QStringLiteral("There isn\u2019t enough space")},
        {"the swap is refused",
         [](SelfInstaller::System& s, QString&) { s.exchange = [](const QString&, const QString&) { return EIO; }; },
         QStringLiteral("The disk could not be read or written")},
        {"a read-only folder",
         [](SelfInstaller::System& s, QString&) {
             // Only the folder of the desktop entry refuses; the one for the program still passes.
             // The old program must survive even so, which means a refusal for a later file may
             // not leave the new program installed.
             s.isWritable = [](const QString& folder) { return !folder.endsWith(QStringLiteral("/applications")); };
         },
         QStringLiteral("The folder \u201c~/.local/share/applications\u201d can\u2019t be written to")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        installEarlierCopy();
        QString source = program;
        // A copy, so that a step broken for one case does not stay broken for the next.
        SelfInstaller::System broken = system;
        c.breakIt(broken, source);
        binned.clear();
        const InstallResult result =
            SelfInstaller(home, {source, kEntry, QByteArrayLiteral("<svg/>")}, broken).install();
        EXPECT_FALSE(result.ok);
        // Only the start is compared, so the rest of the message can vary.
        EXPECT_TRUE(result.error.startsWith(c.reasonStart)) << result.error.toStdString();
        EXPECT_EQ(readAll(home + QStringLiteral("/.local/bin/glimra")), QByteArrayLiteral("old program"));
        EXPECT_TRUE(binned.isEmpty());
        EXPECT_FALSE(QFile::exists(home + QStringLiteral("/.local/share/applications/com.orvanstudio.glimra.desktop")));
        EXPECT_TRUE(temporaryLeftovers(home).isEmpty());
        // The first case deletes the shared program file, which the later cases need as their
        // source.
        if (!QFile::exists(program)) program = dir.write(QStringLiteral("Downloads/glimra"), "new program");
    }
}

// Run (disabled otherwise) by the test below in a child without root's powers: installs into the
// home it is given and exits 0 when the read-only folder was reported and
// nothing was written.
TEST(SelfInstallerChild, DISABLED_InstallsIntoAReadOnlyHome) {
    // The parent passes the folders through the environment. When they are absent, as in a plain
    // run with disabled tests switched on, there is nothing to install into and the test skips.
    const QString home = qEnvironmentVariable("GLIMRA_READ_ONLY_HOME");
    if (home.isEmpty()) GTEST_SKIP() << "run by AReadOnlyHomeIsReportedWithoutWriting";
    const InstallResult result =
        SelfInstaller(home, {qEnvironmentVariable("GLIMRA_PROGRAM"), kEntry, {}}).install();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.error.startsWith(QStringLiteral("The folder \u201c~/.local/bin\u201d can\u2019t be written to")))
        << result.error.toStdString();
    // The message names ~/.local/bin, but not even its parent .local may have been created.
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/.local")));
}

TEST_F(SelfInstallerTest, AReadOnlyHomeIsReportedWithoutWriting) {
    // Root can write despite the permission bits, so the install has to run as another user, and
    // switching to one takes root.
    if (::getuid() != 0) GTEST_SKIP() << "drops privileges from root";
    const QString locked = dir.mkdir(QStringLiteral("locked"));
    // 0555 takes write access away and lets the other user read and enter the folders, which it
    // needs to reach both the program file and the locked home.
    for (const QString& path : {dir.path(), locked, QFileInfo(program).path()}) {
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0555), 0);
    }
    QStringList environment = QProcess::systemEnvironment();
    // HOME is already in the inherited list; the entry added last is the one that counts.
    environment << QStringLiteral("GLIMRA_READ_ONLY_HOME=") + locked << QStringLiteral("GLIMRA_PROGRAM=") + program
                << QStringLiteral("HOME=") + locked;
    QProcess child;
    child.setEnvironment(environment);
    // Starts this same test executable as user and group 65534 with no extra groups. The filter
    // narrows the run to the one child test, and since its name begins with DISABLED_, the flag is
    // needed for it to run at all.
    child.start(QStringLiteral("setpriv"),
                {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups"),
                 QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=SelfInstallerChild.DISABLED_InstallsIntoAReadOnlyHome")});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QByteArray output = child.readAllStandardOutput() + child.readAllStandardError();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // The exit code is 0 for a skipped test too, so the output must also say that one test passed.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    for (const QString& path : {dir.path(), locked, QFileInfo(program).path()}) {
        ::chmod(QFile::encodeName(path).constData(), 0755);
    }
}

TEST(DesktopEntryTest, ExecValuesQuoteWhatTheFormatReserves) {
    struct Case {
        const char* program;
        const char* exec;
    };
    // The expected values are as written in the file. A space only calls for quotes, and % is
    // doubled because a single one begins a field code. For a"b$c there are two layers: quoting
    // puts a backslash before " and $, then the escaping of string values doubles each of those
    // backslashes.
    const Case cases[] = {
        {"/home/ana/.local/bin/glimra", "/home/ana/.local/bin/glimra %F"},
        {"/home/ana maria/.local/bin/glimra", "\"/home/ana maria/.local/bin/glimra\" %F"},
        {"/home/100%/.local/bin/glimra", "/home/100%%/.local/bin/glimra %F"},
        {"/home/a\"b$c/glimra", "\"/home/a\\\\\"b\\\\$c/glimra\" %F"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(desktopExecValue(QString::fromUtf8(c.program)), QString::fromUtf8(c.exec));
    }
}

TEST(InstallLocationTest, InstalledPlacesAndVolumes) {
    const QString home = QStringLiteral("/home/ana");
    // Paths are compared after ".." is resolved: the second one is still the user's bin folder,
    // while /usr/../home/ana/glimra is really /home/ana/glimra and not installed. A prefix has to
    // end at a slash, so /usrlocal does not count as /usr. Likewise, a folder called media further
    // down a path does not make it a removable volume.
    EXPECT_TRUE(isInstalledLocation(QStringLiteral("/usr/local/bin/glimra"), home));
    EXPECT_TRUE(isInstalledLocation(QStringLiteral("/home/ana/.local/bin/../bin/glimra"), home));
    EXPECT_FALSE(isInstalledLocation(QStringLiteral("/usr/../home/ana/glimra"), home));
    EXPECT_FALSE(isInstalledLocation(QStringLiteral("/usrlocal/glimra"), home));
    EXPECT_TRUE(isOnRemovableVolume(QStringLiteral("/run/media/ana/X/glimra"), false));
    EXPECT_FALSE(isOnRemovableVolume(QStringLiteral("/home/ana/media/glimra"), false));
}

// The services share one log, so a test sees the order of the calls across all of them. The start
// time, the answer and the end of the copy are measured on the manual clock.
class HandoffTest : public ::testing::Test {
protected:
    HandoffServices services() {
        HandoffServices s;
        s.clock = &clock;
        s.releaseInstance = [this] { log.append(QStringLiteral("release")); };
        s.resumeInstance = [this] { log.append(QStringLiteral("resume")); };
        // With answersAfter unset the copy never answers. Otherwise it does once that many seconds
        // have passed since the start.
        s.otherInstanceAnswers = [this] { return answersAfter && clock.uptime() - startedAt >= *answersAfter; };
        s.start = [this](const QString& program, const QStringList& arguments) -> std::optional<qint64> {
            // Logged before the outcome is known, so a failed start leaves the same first two
            // entries, release and start, as one that works.
            log.append(QStringLiteral("start ") + QStringList(QStringList{program} + arguments).join(u' '));
            startedAt = clock.uptime();
            if (!starts) return std::nullopt;
            return 4242;
        };
        // The process id is ignored; the copy counts as running until runsFor seconds after its
        // start. The default of 1e9 outlasts every test here.
        s.isRunning = [this](qint64) { return clock.uptime() - startedAt < runsFor; };
        s.quit = [this] { log.append(QStringLiteral("quit")); };
        s.showError = [this](const QString& message, const QString&) { log.append(message); };
        return s;
    }

    test::ManualClock clock;
    QStringList log;
    double startedAt = 0;
    bool starts = true;
    std::optional<double> answersAfter;
    double runsFor = 1e9;
};

TEST_F(HandoffTest, QuitsOnlyOnceTheCopyHasStarted) {
    // Lies between the two clock steps below: at 0.7 there is no answer yet, at about 0.8 there
    // is.
    answersAfter = 0.75;
    InstalledCopyHandoff handoff(services());
    handoff.start(QStringLiteral("/home/ana/.local/bin/glimra"));
    // This instance is released before the copy is started, and nothing more happens until the
    // clock moves.
    EXPECT_EQ(log, (QStringList{"release", "start /home/ana/.local/bin/glimra"}));
    clock.advance(0.7);
    EXPECT_FALSE(log.contains(QStringLiteral("quit")));
    clock.advance(0.1);
    EXPECT_EQ(log.last(), QStringLiteral("quit"));
    EXPECT_FALSE(log.contains(QStringLiteral("resume")));
}

// The copy opens the files the launch opened, those still there.
TEST_F(HandoffTest, TheCopyOpensTheLaunchsFiles) {
    test::TempDir dir;
    const QString photo = dir.write(QStringLiteral("beach.jpg"), "x");
    const QString folder = dir.mkdir(QStringLiteral("trip"));
    InstalledCopyHandoff handoff(services());
    // The missing file is left out, the others keep their order, and a folder is passed on like a
    // file.
    handoff.start(QStringLiteral("/copy"), {photo, dir.file(QStringLiteral("gone.jpg")), folder});
    EXPECT_EQ(log, (QStringList{"release", QStringLiteral("start /copy %1 %2").arg(photo, folder)}));
}

TEST_F(HandoffTest, ACopyThatFailsLeavesThisOneRunning) {
    const QString error = QStringLiteral("Couldn\u2019t open the installed Glimra");
    struct Case {
        const char* name;
        bool starts;
        double runsFor;
        std::optional<double> answersAfter;
        QStringList tail;
    };
    const Case cases[] = {
        {"does not start", false, 0, std::nullopt, {"resume", error}},
        {"ends at once", true, 0.25, std::nullopt, {"resume", error}},
        // Running without ever answering (no runtime folder) still counts.
        {"runs but never answers", true, 1e9, std::nullopt, {"quit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        starts = c.starts;
        runsFor = c.runsFor;
        answersAfter = c.answersAfter;
        InstalledCopyHandoff handoff(services());
        // Set up before start, so that a hand-over which ends within that call is caught as well.
        QSignalSpy finished(&handoff, &InstalledCopyHandoff::finished);
        handoff.start(QStringLiteral("/copy"));
        // One step past the deadline settles every case: by then the copy with runsFor 0.25 has
        // ended, and the one that never answers has outlived the wait.
        clock.advance(InstalledCopyHandoff::kStartDeadline + 1);
        // Skips release and start, which are the same in all cases.
        EXPECT_EQ(log.mid(2), c.tail);
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished[0][0].toBool(), c.tail == QStringList{"quit"});
    }
}

TEST(HandoffProcessTest, AProcessThatEndedIsNotRunning) {
    EXPECT_TRUE(InstalledCopyHandoff::processIsRunning(::getpid()));
    const pid_t child = ::fork();
    // _exit leaves at once, without running the exit handlers or writing out the buffers the child
    // inherited from the test program.
    if (child == 0) ::_exit(0);
    // Ended but not reaped yet: not running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !InstalledCopyHandoff::processIsRunning(child); }, 5000));
    int status = 0;
    ::waitpid(child, &status, 0);
    // Once reaped, the process id no longer exists, which is a different state from the ended
    // child above.
    EXPECT_FALSE(InstalledCopyHandoff::processIsRunning(child));
    // To kill() the id 0 means the caller's own process group, so a plain probe with it would
    // succeed.
    EXPECT_FALSE(InstalledCopyHandoff::processIsRunning(0));
}

}  // namespace
}  // namespace glimra
