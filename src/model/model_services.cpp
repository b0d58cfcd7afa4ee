#include "model/model_services.h"

#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace glimra {

namespace {

// Until thumbnails are decoded, the loader answers every request on the next
// turn of the event loop, without a picture.
std::shared_ptr<void> answerWithoutThumbnail(const QString&, int, QObject* context, std::function<void()> answered) {
    auto hold = std::make_shared<int>(0);
    std::weak_ptr<int> alive = hold;
    QMetaObject::invokeMethod(
        context,
        [alive, answered = std::move(answered)] {
            if (alive.lock()) answered();
        },
        Qt::QueuedConnection);
    return hold;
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
    services.requestThumbnail = answerWithoutThumbnail;
    services.askToSaveEdits = askWithMessageBox;
    return services;
}

ModelServices& ModelServices::defaults() {
    static ModelServices services = standard();
    return services;
}

}  // namespace glimra
