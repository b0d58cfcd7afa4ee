// Libraries opened on first use: functions resolve with their own prototypes,
// and a missing library or function leaves the table empty with one clear
// warning instead of stopping the program.

#include "platform/shared_library.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <unistd.h>

namespace glimra {
namespace {

QStringList g_warnings;

void collectWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtWarningMsg) g_warnings.append(message);
}

// Collects the warnings given while it lives.
struct WarningCollector {
    WarningCollector() {
        g_warnings.clear();
        m_previous = qInstallMessageHandler(collectWarning);
    }
    ~WarningCollector() { qInstallMessageHandler(m_previous); }
    QtMessageHandler m_previous;
};

#define GLIMRA_TEST_LIBC_FUNCTIONS(F) F(getpid) F(getppid)

GLIMRA_FUNCTION_TABLE(Libc, GLIMRA_TEST_LIBC_FUNCTIONS);

// Asks for one function the library does not have, after one it has.
struct LibcWithAMissingFunction {
    int (*getpid)() = nullptr;
    int (*missing)() = nullptr;
    bool resolve(const SharedLibrary& library) {
        bool ok = library.resolve(getpid, "getpid");
        return library.resolve(missing, "glimra_no_such_function") && ok;
    }
};

TEST(SharedLibrary, ResolvesFunctionsThatCallIntoTheLibrary) {
    const WarningCollector warnings;
    const Libc* libc = loadFunctions<Libc>({"libc.so.6"}, "nothing works");
    ASSERT_NE(libc, nullptr);
    EXPECT_EQ(libc->getpid(), ::getpid());
    EXPECT_EQ(libc->getppid(), ::getppid());
    EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join('\n').toStdString();
}

TEST(SharedLibrary, AMissingLibraryOrFunctionLeavesNoTableAndSaysWhatStopsWorking) {
    const WarningCollector warnings;
    EXPECT_EQ(loadFunctions<Libc>({"libglimra-no-such-library.so.0"}, "nothing can be tested"), nullptr);
    // The group is usable only when every library in it loads.
    EXPECT_EQ(loadFunctions<Libc>({"libc.so.6", "libglimra-no-such-library.so.0"}, "nothing can be tested"),
              nullptr);
    EXPECT_EQ(loadFunctions<LibcWithAMissingFunction>({"libc.so.6"}, "nothing can be tested"), nullptr);

    ASSERT_EQ(g_warnings.size(), 3);
    for (const QString& warning : g_warnings) {
        SCOPED_TRACE(warning.toStdString());
        EXPECT_TRUE(warning.contains(QStringLiteral("nothing can be tested without ")));
    }
    EXPECT_TRUE(g_warnings[0].contains(QStringLiteral("libglimra-no-such-library.so.0")));
    EXPECT_TRUE(g_warnings[1].contains(QStringLiteral("libglimra-no-such-library.so.0")));
    EXPECT_TRUE(g_warnings[2].contains(QStringLiteral("glimra_no_such_function")));

    const SharedLibrary missing({"libglimra-no-such-library.so.0"});
    EXPECT_FALSE(missing.isLoaded());
    int (*function)() = nullptr;
    EXPECT_FALSE(missing.resolve(function, "getpid"));
    EXPECT_EQ(function, nullptr);
}

}  // namespace
}  // namespace glimra
