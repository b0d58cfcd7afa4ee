#include "ui/shared/toolbar_visibility.h"
#include "ui/shared/window_accessor.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QToolBar>

#include <gtest/gtest.h>

namespace glimra {
namespace {

void runEventLoopTurn() { QCoreApplication::processEvents(); }

TEST(WindowAccessor, ReportsTheWindowLaterNeverDuringCreation) {
    QWidget windowA, windowB;
    QList<QWidget*> calls;
    auto* host = new QWidget(&windowA);
    new WindowAccessor(host, [&](QWidget* w) { calls << w; });
    EXPECT_TRUE(calls.isEmpty());

    // The window is the one the host is in when the call runs, not at creation.
    host->setParent(&windowB);
    runEventLoopTurn();
    ASSERT_FALSE(calls.isEmpty());
    for (QWidget* w : calls) EXPECT_EQ(w, &windowB);

    // Taken out of every window: reported as absent.
    calls.clear();
    host->setParent(nullptr);
    runEventLoopTurn();
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first(), nullptr);

    calls.clear();
    host->setParent(&windowA);
    runEventLoopTurn();
    auto* accessor = host->findChild<WindowAccessor*>();
    accessor->update();
    EXPECT_EQ(calls.size(), 1);
    runEventLoopTurn();
    EXPECT_EQ(calls, (QList<QWidget*>{&windowA, &windowA}));

    // A host that goes before the call runs drops it.
    calls.clear();
    accessor->update();
    delete host;
    runEventLoopTurn();
    EXPECT_TRUE(calls.isEmpty());
}

struct MainWindowWithToolbar {
    QMainWindow window;
    QToolBar* toolbar = window.addToolBar(QStringLiteral("Top"));
    QWidget* content = new QWidget;
    MainWindowWithToolbar() { window.setCentralWidget(content); }
};

TEST(ToolbarVisibility, ShowsAndHidesTheWindowToolbar) {
    MainWindowWithToolbar w;
    w.window.show();
    EXPECT_EQ(windowToolbar(&w.window), w.toolbar);
    auto* host = new QWidget(w.content);
    auto* visibility = new ToolbarVisibility(host, true);
    EXPECT_TRUE(w.toolbar->isHidden());

    visibility->setHidden(false);
    EXPECT_FALSE(w.toolbar->isHidden());

    // Applied again after this turn: something else showing it meanwhile loses.
    visibility->setHidden(true);
    w.toolbar->show();
    runEventLoopTurn();
    EXPECT_TRUE(w.toolbar->isHidden());
}

TEST(ToolbarVisibility, LeavesAToolbarInTheWantedStateAlone) {
    MainWindowWithToolbar w;
    // Never shown nor hidden by anyone: an untouched toolbar keeps that mark.
    auto* host = new QWidget(w.content);
    new ToolbarVisibility(host, false);
    runEventLoopTurn();
    EXPECT_FALSE(w.toolbar->testAttribute(Qt::WA_WState_ExplicitShowHide));
}

TEST(ToolbarVisibility, WindowsWithoutToolbarAndHostsMovedIn) {
    QWidget plain;
    auto* host = new QWidget(&plain);
    auto* visibility = new ToolbarVisibility(host, true);
    visibility->setHidden(true);
    runEventLoopTurn();
    EXPECT_EQ(windowToolbar(&plain), nullptr);

    // Moved into a window that has a toolbar: applied there and then.
    MainWindowWithToolbar w;
    EXPECT_FALSE(w.toolbar->isHidden());
    host->setParent(w.content);
    EXPECT_TRUE(w.toolbar->isHidden());
}

}  // namespace
}  // namespace glimra
