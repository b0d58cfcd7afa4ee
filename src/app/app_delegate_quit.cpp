// Every way the program ends. A quit request asks each window with unsaved
// edits in turn and goes ahead unless one answer cancels; the end of the
// process then writes the window list and the settings store. Windows are not
// closed one by one on the way out, so they stay in the saved window list.

#include <QApplication>
#include <QEventLoop>
#include <QSessionManager>

#include "app/app_delegate.h"
#include "app/window_coordinator.h"
#include "model/viewer_model.h"
#include "platform/defaults_store.h"
#include "platform/preferences.h"

namespace glimra {

void AppDelegate::requestQuit() {
    if (m_quitInProgress || m_terminating) return;
    m_quitInProgress = true;
    QPointer<AppDelegate> self(this);
    confirmQuit([self](bool quit) {
        if (!self) return;
        self->m_quitInProgress = false;
        if (quit) self->terminate();
    });
}

void AppDelegate::confirmQuit(std::function<void(bool)> reply) {
    const QList<ViewerModel*> unsaved = m_services.windows->modelsWithUnsavedEdits();
    if (unsaved.isEmpty()) {
        if (m_services.setQuitting) m_services.setQuitting(true);
        reply(true);
        return;
    }
    QList<QPointer<ViewerModel>> models;
    for (ViewerModel* model : unsaved) models.append(model);
    QPointer<AppDelegate> self(this);
    WindowCoordinator::confirmUnsavedEditsBeforeQuit(models, [self, reply = std::move(reply)](bool quit) {
        if (quit && self && self->m_services.setQuitting) self->m_services.setQuitting(true);
        reply(quit);
    });
}

void AppDelegate::terminateNow() {
    if (m_services.setQuitting) m_services.setQuitting(true);
    terminate();
}

void AppDelegate::terminate() {
    m_terminating = true;
    if (m_services.exit) m_services.exit(0);
}

void AppDelegate::prepareForQuit() {
    if (std::exchange(m_preparedForQuit, true)) return;
    if (m_services.releaseDisplaySleep) m_services.releaseDisplaySleep();
    if (m_services.saveWindowListNow) m_services.saveWindowListNow();
    m_services.preferences->store().synchronize();
}

void AppDelegate::commitData(QSessionManager& manager) {
    if (!m_services.windows->modelsWithUnsavedEdits().isEmpty() && manager.allowsInteraction()) {
        // The session waits for the answer: the questions run in a local loop.
        auto answer = std::make_shared<std::optional<bool>>();
        QEventLoop loop;
        QPointer<QEventLoop> waiting(&loop);
        confirmQuit([answer, waiting](bool quit) {
            *answer = quit;
            if (waiting) waiting->quit();
        });
        if (!answer->has_value()) loop.exec();
        manager.release();
        if (!answer->value_or(false)) {
            manager.cancel();
            return;
        }
    } else if (m_services.setQuitting) {
        m_services.setQuitting(true);
    }
    m_sessionCommitted = true;
    if (m_services.saveWindowListNow) m_services.saveWindowListNow();
    m_services.preferences->store().synchronize();
}

void AppDelegate::saveState(QSessionManager& manager) {
    manager.setRestartHint(QSessionManager::RestartNever);
}

bool AppDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Quit || watched != qApp) return false;
    // Qt's own handling would close the windows one by one; the delegate ends
    // the event loop itself.
    if (m_terminating) return true;
    // The session has already been asked about unsaved edits; it now ends.
    if (m_sessionCommitted) {
        terminate();
    } else {
        requestQuit();
    }
    return true;
}

}  // namespace glimra
