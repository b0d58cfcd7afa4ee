#pragma once
// The window of the About and Settings windows: small, not maximisable, and
// closed from the keyboard like a dialog: Ctrl+W closes it, and so does Escape
// unless a text field has the focus (there Escape belongs to the editing).

#include <QWidget>

namespace glimra {

class UtilityWindow : public QWidget {
    Q_OBJECT
public:
    explicit UtilityWindow(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Close and minimise buttons in the title bar, no maximise button. Safe to call
// again; a shown window stays shown.
void configureUtilityWindowButtons(QWidget* window);

}  // namespace glimra
