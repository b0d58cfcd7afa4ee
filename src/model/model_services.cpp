#include "model/model_services.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "media/thumbnail_loader.h"
#include "platform/appearance.h"
#include "platform/mpv_player.h"

namespace glimra {

namespace {

// The shared thumbnail loader; the hold is the request, dropping it gives it up.
std::shared_ptr<void> requestFromLoader(const QString& url, int priority, QObject* context,
                                        std::function<void()> answered) {
    QPointer<QObject> guard(context);
    return std::make_shared<ThumbnailRequest>(ThumbnailLoader::shared().thumbnail(
        url, priority, [guard, answered = std::move(answered)](const StripThumbPtr&) {
            if (guard) answered();
        }));
}

void askWithMessageBox(QWidget* window, const QString& fileName, std::function<void(UnsavedEditsAnswer)> answer) {
    auto* box = new QMessageBox(window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setIcon(QMessageBox::Warning);
    box->setText(QStringLiteral("Save changes to \u201C%1\u201D?").arg(fileName));
    box->setInformativeText(
        QStringLiteral("The rotation and marks are not in the photo yet. Save writes a copy beside it; the original "
                       "is not changed."));
    QPushButton* save = box->addButton(QStringLiteral("Save"), QMessageBox::AcceptRole);
    QPushButton* dontSave = box->addButton(QStringLiteral("Don\u2019t Save"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box->setDefaultButton(save);
    box->setEscapeButton(cancel);
    auto answered = std::make_shared<bool>(false);
    QObject::connect(box, &QMessageBox::finished, box, [box, save, dontSave, answer, answered] {
        if (std::exchange(*answered, true)) return;
        const auto* clicked = box->clickedButton();
        answer(clicked == save       ? UnsavedEditsAnswer::save
               : clicked == dontSave ? UnsavedEditsAnswer::dontSave
                                     : UnsavedEditsAnswer::cancel);
    });
    if (window) {
        box->setWindowModality(Qt::WindowModal);
        box->open();
    } else {
        box->exec();
    }
}

}  // namespace

ModelServices ModelServices::standard() {
    ModelServices services;
    services.scanFolder = [](const FolderScan::Request& request, ProgressSink& sink, bool byName) {
        return FolderScan(request, sink, byName);
    };
    services.requestThumbnail = requestFromLoader;
    services.prefetchThumbnails = [](const QStringList& urls) -> std::shared_ptr<void> {
        return std::make_shared<ThumbnailRequest>(ThumbnailLoader::shared().prefetch(urls));
    };
    services.makeVideoPlayer = [](const QString& path) -> std::unique_ptr<VideoPlayer> {
        // Frames are drawn only when a view asks for them, so drawing costs nothing
        // while no view shows the video.
        MpvPlayer::Options options;
        options.renderFrames = true;
        return std::make_unique<MpvPlayer>(path, options);
    };
    services.prepareVideoPlayer = MpvPlayer::prepare;
    services.applicationIsActive = [] { return QGuiApplication::applicationState() == Qt::ApplicationActive; };
    services.reduceMotion = [] { return sharedAppearance().reduceMotion(); };
    services.askToSaveEdits = askWithMessageBox;
    return services;
}

ModelServices& ModelServices::defaults() {
    static ModelServices services = standard();
    return services;
}

}  // namespace glimra
