// The info panel in a viewer window: its map link goes the way of the Help and
// About links, so a desktop that cannot follow it says why.

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "app/viewer_window.h"
#include "app/window_coordinator.h"
#include "info/metadata_fixtures.h"
#include "model/model_test_support.h"

namespace glimra {
namespace {

// The desktop's application folders for the test's scope: none of them holds
// a browser.
class NoApplications {
public:
    // An unset variable and an empty one both read as an empty byte array, so m_had records which
    // it was. Both are read before the variable is overwritten.
    NoApplications() : m_saved(qgetenv("XDG_DATA_DIRS")), m_had(qEnvironmentVariableIsSet("XDG_DATA_DIRS")) {
        qputenv("XDG_DATA_DIRS", m_dir.path().toUtf8());
    }
    // Puts the environment back for later tests, removing the variable if it was not set before.
    // The temporary folder is deleted only after this body has run.
    ~NoApplications() {
        if (m_had) qputenv("XDG_DATA_DIRS", m_saved);
        else qunsetenv("XDG_DATA_DIRS");
    }
    NoApplications(const NoApplications&) = delete;
    NoApplications& operator=(const NoApplications&) = delete;

private:
    test::TempDir m_dir;
    QByteArray m_saved;
    bool m_had;
};

// Owns the window so that TearDown can destroy it before the base fixture is taken down, even when
// an assertion ends the test early.
class InfoPanelHostTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        useProgramPhotos();
    }
    void TearDown() override {
        window.reset();
        // The coordinator is shared by the whole process, so an action left in it would carry over
        // into the next test.
        WindowCoordinator::shared().setOpenWindowAction(nullptr);
        ModelTest::TearDown();
    }

    test::TempDir dir;
    std::unique_ptr<ViewerWindow> window;
};

TEST_F(InfoPanelHostTest, ShowInMapsWithoutABrowserSaysWhy) {
    GLIMRA_REQUIRE_METADATA_TOOLS();
    const QString photo = test::cameraJpeg(dir, QStringLiteral("tower.jpg"));
    // Stands until the test body ends, so the click below looks for a browser while the replaced
    // folders are in force.
    const NoApplications noBrowser;
    window = std::make_unique<ViewerWindow>([] {});
    window->resize(1100, 760);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    ViewerModel& model = *window->model();
    model.open({photo});
    // Waits for the scan as well as the photo, so the panel is opened on a settled model.
    ASSERT_TRUE(settle([&] { return model.currentURL() == photo && !model.scanInFlight(); }));

    model.toggleInfoPanel(true);
    QPushButton* link = nullptr;
    // The button is looked up again on each pass, since it may be created or shown only after the
    // panel opens.
    ASSERT_TRUE(settle([&] {
        link = window->findChild<QPushButton*>(QStringLiteral("showInMaps"));
        return link && link->isVisible();
    }));
    QTest::mouseClick(link, Qt::LeftButton);

    QMessageBox* box = nullptr;
    ASSERT_TRUE(settle([&] {
        box = window->findChild<QMessageBox*>();
        return box && box->isVisible();
    }));
    EXPECT_EQ(box->text(), QStringLiteral("Glimra can\u2019t open this link"));
    // The photo's position appears in the link with latitude first and six decimals.
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("No web browser is set up to open https://maps.google.com/?ll=48.858400,2.294500."));
    box->accept();
}

}  // namespace
}  // namespace glimra
