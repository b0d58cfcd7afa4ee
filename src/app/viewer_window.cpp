#include "app/viewer_window.h"

#include <QPointer>

#include "model/viewer_model.h"
#include "platform/build_info.h"
#include "platform/preferences.h"
#include "ui/viewer/root_view.h"

namespace glimra {

namespace {

bool termsAccepted() { return Preferences::shared().value(prefs::termsAcceptedVersion) >= 1; }

}  // namespace

ViewerWindow::ViewerWindow(std::function<void()> openWindow, QWidget* parent)
    : QMainWindow(parent), m_openWindow(std::move(openWindow)), m_model(makeWindowModel()) {
    setWindowTitle(QString::fromUtf8(buildinfo::kProductName));
    m_root = new RootView(m_model, !m_appeared, this);
    m_root->setMinimumContentSize(QSize(kMinimumContentWidth, kMinimumContentHeight));
    setCentralWidget(m_root);
    // The terms prompt stores its acceptance; the window then decides on restoring.
    Preferences::shared().onChange(prefs::termsAcceptedVersion, this, [this] { restoreSavedWindows(); });
}

ViewerWindow::~ViewerWindow() {
    // The views go before the model they observe.
    delete takeCentralWidget();
    delete m_model;
}

ViewerModel* ViewerWindow::makeWindowModel() {
    ViewerModel* model = ViewerModel::takeSpare();
    if (!model) model = new ViewerModel;
    if (ViewerModel::hasPendingURLs()) model->setAwaitingOpen(true);
    return model;
}

void ViewerWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!m_appeared) viewerWindowAppeared();
}

void ViewerWindow::viewerWindowAppeared() {
    m_appeared = true;
    m_root->setHoldsBlank(false);
    m_model->setWindowID(m_windowID);
    ViewerModel::setOpenWindowAction(m_openWindow);

    const std::optional<QStringList> urls = ViewerModel::takePendingURLs();
    if (!urls) {
        restoreSavedWindows();
        return;
    }
    m_model->setNextShowIsFromOutside(true);
    if (m_model->hasUnsavedEdits()) {
        QPointer<ViewerModel> model(m_model);
        m_model->confirmUnsavedEdits([model, urls = *urls] { ViewerModel::openIfAlive(model, urls); });
    } else {
        m_model->open(*urls);
    }
    m_model->setCentersWindow(true);
    m_restoreDecided = true;
}

// No saved window is reopened at launch; deciding lets the window's frame and
// folder be kept in the saved list from now on (the frame keeper and the
// window list attach here).
void ViewerWindow::restoreSavedWindows() {
    if (m_restoreDecided || !termsAccepted()) return;
    m_restoreDecided = true;
}

}  // namespace glimra
