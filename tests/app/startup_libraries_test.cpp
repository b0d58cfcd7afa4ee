// The program starts without the imaging and video libraries: they and the
// couple of hundred libraries behind them are opened when a file first needs
// them. Linking any of them again would load them all before main().

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QPluginLoader>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "platform/runtime_libraries.h"
#include "support/temp_dir.h"

namespace glimra {
namespace {

TEST(StartupLibraries, NoneOfTheLibrariesOpenedOnFirstUseIsLinked) {
    if (!test::haveTool(QStringLiteral("readelf"))) GTEST_SKIP() << "readelf is needed to list the linked libraries";
    // This executable links everything the program does.
    QByteArray dynamic;
    ASSERT_EQ(test::runTool(QStringLiteral("readelf"), {QStringLiteral("-d"), QCoreApplication::applicationFilePath()},
                            &dynamic),
              0);
    QStringList needed;
    const QRegularExpression entry(QStringLiteral(R"(\(NEEDED\).*\[([^\]]+)\])"));
    for (auto it = entry.globalMatch(QString::fromUtf8(dynamic)); it.hasNext();) needed.append(it.next().captured(1));
    ASSERT_FALSE(needed.isEmpty()) << dynamic.toStdString();

    using namespace runtimelibraries;
    for (const char* library : {kMpv, kAvFormat, kAvCodec, kAvUtil, kSwScale, kHeif, kRaw, kRsvg, kCairo}) {
        SCOPED_TRACE(library);
        EXPECT_FALSE(needed.contains(QString::fromLatin1(library)));
    }
}

// On a Wayland desktop Qt picks its "wayland" platform when a plugin offers
// it; without one the program runs through XWayland.
TEST(StartupLibraries, AWaylandDesktopFindsQtsWaylandPlatform) {
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    QStringList keys;
    for (const QString& name : platforms.entryList(QDir::Files)) {
        const QJsonObject meta = QPluginLoader(platforms.filePath(name)).metaData();
        for (const QJsonValue& key : meta.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("Keys")).toArray())
            keys.append(key.toString());
    }
    EXPECT_TRUE(keys.contains(QStringLiteral("wayland"))) << keys.join(u' ').toStdString();
}

}  // namespace
}  // namespace glimra
