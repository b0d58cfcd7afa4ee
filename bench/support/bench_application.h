#pragma once
// The one QApplication of a benchmark executable, made on first use; every
// benchmark of the executable shares it (Qt allows one per process). Painting is
// offscreen unless a platform or a display is given (under Xvfb, set
// QT_QPA_PLATFORM=xcb to paint through a real window system).

#include <QApplication>

namespace glimra {

inline QApplication& benchApplication() {
    static int argc = 1;
    static char name[] = "glimra-bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

}  // namespace glimra
