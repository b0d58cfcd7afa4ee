#pragma once
// The one QCoreApplication of a benchmark executable that needs no widgets,
// made on first use and shared by every benchmark of the executable.

#include <QCoreApplication>

namespace glimra {

inline QCoreApplication& benchCoreApplication() {
    static int argc = 1;
    static char name[] = "glimra-bench";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);
    return *app;
}

}  // namespace glimra
