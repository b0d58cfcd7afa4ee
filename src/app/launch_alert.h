#pragma once
// The modal alert of the launch prompts: the program's icon, a bold message,
// an informative text or a text with links below it (starting under the
// message and wrapping at its width), an optional "don't ask again" box and the
// buttons, the first one the default and rightmost. Answers are numbered like
// the platform's alerts: 1000 for the first button, 1001 for the second.
//
// Escape does not answer (no button means "cancel" here); closing the window
// answers like the last button.

#include <QDialog>
#include <QStringList>
#include <QUrl>

#include <functional>

#include "platform/clock.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace glimra {

class LaunchAlert : public QDialog {
    Q_OBJECT
public:
    static constexpr int kFirstButton = 1000;
    // The width of the text under the message.
    static constexpr int kTextWidth = 260;

    LaunchAlert(const QString& message, const QStringList& buttons, QWidget* parent = nullptr);

    // Plain informative text under the message.
    void setInformativeText(const QString& text);
    // Rich text whose links go to openUrl instead of answering the alert.
    void setLinkedText(const QString& html, std::function<void(const QUrl&)> openUrl);
    // Shows the "don't ask again" box with this title.
    void showSuppressionButton(const QString& title);
    bool suppressionChecked() const;

    // Disables every button now and enables them again after the delay, so a key
    // pressed as the alert appears does not answer it.
    void delayButtons(double seconds, Clock& clock);

    QPushButton* button(int index) const;
    QLabel* messageLabel() const { return m_message; }
    QLabel* textLabel() const { return m_text; }
    QCheckBox* suppressionButton() const { return m_suppression; }

    // Runs the alert modally (brought to the front) and gives the answer.
    int run();

    // The last key press or mouse button event given to the alert while it
    // showed (the one that answered it), as the system log tells it:
    // the event type's number and "keyCode=" with the key's hardware code for
    // a key press, -1 for any other event; "none" before any.
    QString lastEventDescription() const { return m_lastEvent; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QString m_lastEvent = QStringLiteral("none");
    QLabel* m_message;
    QLabel* m_text;
    QCheckBox* m_suppression;
    QList<QPushButton*> m_buttons;
    TimerHandle m_buttonDelay;
    bool m_answered = false;
};

}  // namespace glimra
