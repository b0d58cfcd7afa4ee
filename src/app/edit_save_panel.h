#pragma once
// The save panel of a copy put elsewhere (an edited copy whose own folder
// cannot be written, a clean copy after a failed save beside the photo): the
// message when there is one, the proposed name, the one extension offered, and
// a replace question for a name that exists. A sheet on the window when there is
// one, else application-modal. Answers exactly once: none when cancelled, and
// none when the window and with it the panel went away before an answer.

#include <QFileDialog>

#include "model/model_window.h"

class QWidget;

namespace glimra {

class EditSavePanel : public QFileDialog {
    Q_OBJECT
public:
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 520;

    EditSavePanel(const SaveLocationRequest& request, QWidget* parent = nullptr);

public slots:
    // A typed name with another extension gets the output format's added, as
    // the file will hold that format; the replace question then asks about
    // the name that is really used.
    void accept() override;

private:
    QString m_extension;
};

void chooseEditSaveLocation(QWidget* window, const SaveLocationRequest& request, SaveLocationAnswer answer);

}  // namespace glimra
