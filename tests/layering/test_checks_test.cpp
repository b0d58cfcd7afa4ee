// QtTest's checks report to QtTest's own log, which Google Test never reads: a
// failed or timed-out one ends the test early and it is counted as passed.
// The tests use Google Test's checks (waits through QTest::qWaitFor).

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace glimra {
namespace {

QStringList qtTestChecksIn(const QString& root) {
    // Spelled in pieces so that this file does not find itself.
    const QRegularExpression check(QStringLiteral("\\b(QTRY") + QStringLiteral("_[A-Z_]+|QVERI") +
                                   QStringLiteral("FY[A-Z0-9_]*|QCOMP") + QStringLiteral("ARE[A-Z0-9_]*)\\s*\\("));
    QStringList found;
    QDirIterator files(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        int line = 0;
        while (!file.atEnd()) {
            ++line;
            const QString text = QString::fromUtf8(file.readLine());
            const QRegularExpressionMatch match = check.match(text);
            if (match.hasMatch()) found.append(QStringLiteral("%1:%2: %3").arg(path).arg(line).arg(match.captured(1)));
        }
    }
    return found;
}

TEST(TestChecks, EveryCheckIsOneGoogleTestSees) {
    for (const char* folder : {"/tests", "/bench"}) {
        const QStringList found = qtTestChecksIn(QStringLiteral(GLIMRA_SOURCE_DIR) + QLatin1String(folder));
        EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
    }
}

// Each spelling is found; Google Test's checks and a wait through qWaitFor pass.
TEST(TestChecks, APlantedQtTestCheckIsFound) {
    const struct Case {
        const char* text;
        bool found;
    } cases[] = {
        {"QTRY" "_VERIFY_WITH_TIMEOUT(done, 100);", true},
        {"    QTRY" "_COMPARE (a, b);", true},
        {"QVERI" "FY(ok);", true},
        {"QCOMP" "ARE(a, 1);", true},
        {"QVERI" "FY2(ok, \"why\");", true},
        {"ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 100));", false},
        {"EXPECT_EQ(a, b); // QVERIFY_LIKE_NAME", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        test::TempDir dir;
        dir.write(QStringLiteral("a/b_test.cpp"), QByteArray(c.text) + "\n");
        EXPECT_EQ(!qtTestChecksIn(dir.path()).isEmpty(), c.found);
    }
}

}  // namespace
}  // namespace glimra
