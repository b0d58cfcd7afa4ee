// The program's style builds windows without reading Qt's own picture files:
// reading one makes Qt offer it to every image format plugin, which loads them
// all (and their libraries) into the program. Each test runs in a process of
// its own, so the plugins loaded are this test's.

#include "ui/shared/program_style.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QToolBar>

#include <gtest/gtest.h>

#include "ui/shared/application_icon.h"

namespace glimra {
namespace {

QStringList loadedImagePlugins() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return {QStringLiteral("maps unreadable")};
    QStringList plugins;
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains("/imageformats/")) plugins.append(QString::fromUtf8(line.mid(line.lastIndexOf(' ') + 1)));
    plugins.removeDuplicates();
    return plugins;
}

TEST(ProgramStyle, AWindowWithItsBarsAndIconsLoadsNoImagePlugin) {
    const QString before = QApplication::style()->name();
    QApplication::setStyle(new ProgramStyle);
    {
        QMainWindow window;
        window.menuBar()->addMenu(QStringLiteral("File"));
        window.addToolBar(QStringLiteral("Tools"))->addAction(QStringLiteral("Zoom"));
        auto* field = new QLineEdit(&window);
        window.setCentralWidget(field);
        window.show();
        // The icons: read from the pictures drawn at build time (the program's
        // resources; drawn here, where the tests have none).
        EXPECT_FALSE(applicationIconPicture(kWindowIconSizes[0]).isNull());
        EXPECT_EQ(loadedImagePlugins(), QStringList());

        // Drawn, the overflow button has its picture.
        const QIcon overflow = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        EXPECT_FALSE(overflow.pixmap(16).isNull());
    }
    QApplication::setStyle(before);
}

}  // namespace
}  // namespace glimra
