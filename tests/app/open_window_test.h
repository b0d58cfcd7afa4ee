#pragma once
// A real, shown viewer window over a folder of three small photos, the first
// on screen and its listing complete: the base of the tests that drive a
// whole window.

#include <QTest>

#include <memory>

#include "app/viewer_window.h"
#include "app/window_coordinator.h"
#include "model/model_test_support.h"

namespace glimra::test {

class OpenWindowTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        beforeWindow();
        for (const char* name : {"beach.png", "harbour.png", "garden.png"}) {
            dir.writeImage(QString::fromLatin1(name), 40, 30);
        }
        window = std::make_unique<ViewerWindow>([] {});
        window->resize(1100, 760);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        model().open({dir.path()});
        ASSERT_TRUE(settle([&] {
            return model().files().size() == 3 && model().listState() == ViewerModel::ListState::complete &&
                   !model().scanInFlight() && !model().toolbarStops().isEmpty();
        }));
    }
    void TearDown() override {
        window.reset();
        WindowCoordinator::shared().setOpenWindowAction(nullptr);
        ModelTest::TearDown();
    }

    // Runs before the window is made: a test's own services go here.
    virtual void beforeWindow() {}

    ViewerModel& model() { return *window->model(); }

    TempDir dir;
    std::unique_ptr<ViewerWindow> window;
};

}  // namespace glimra::test
