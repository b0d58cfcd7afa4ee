// Every test binary runs inside a QApplication (offscreen under CTest) with its
// own empty config, data and cache folders, so no test reads the user's files.

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/decoder_processes.h"
#include "platform/worker_pools.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    // Tests of the decoding helpers start this binary as one.
    if (argc == 3 && std::strcmp(argv[1], glimra::kDecoderWorkerArgument) == 0)
        return glimra::runDecoderWorker(std::atoi(argv[2]));
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/glimra-home-XXXXXX"));
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    qputenv("XDG_CACHE_HOME", home.filePath(QStringLiteral("cache")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Work a test left running (the loading screen's drawings on a loaded
    // machine take longer than a quit's bound) must end before the statics go;
    // past a generous bound the binary ends without them, as the program does.
    if (!glimra::drainWorkerPools(std::chrono::seconds(60))) std::_Exit(result);
    return result;
}
