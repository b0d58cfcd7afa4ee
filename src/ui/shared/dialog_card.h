#pragma once
// The in-window question: a dimmed backdrop over the whole window that keeps
// every click from the window beneath, and in its middle a small card with the
// application icon, the title, the message, an optional one-line field and one
// or two buttons. For the first half second nothing answers it, neither the
// buttons nor any key, so a key or click meant for the window beneath cannot
// answer a question the user has not read.
//
// Keys: Return answers with the primary action (not for a destructive question
// or one whose answer is on Delete; Return in the field always does), Delete
// answers when the question puts its answer there, Escape cancels or, without
// a Cancel button, answers, and Tab walks the card's own controls only.

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>

#include "model/dialog_request.h"
#include "platform/clock.h"
#include "ui/shared/appearance_follower.h"

class QGraphicsDropShadowEffect;
class QLabel;
class QLineEdit;
class QSpacerItem;

namespace glimra {

class DialogButton;

class DialogCard : public QWidget {
    Q_OBJECT
public:
    static constexpr double kAnswerDelaySeconds = 0.5;
    static constexpr qreal kBackdropOpacity = 0.22;
    static constexpr int kCardWidth = 320;
    static constexpr int kPadding = 20;
    // Kept free around the card on every side.
    static constexpr int kMargin = 20;
    static constexpr int kRowSpacing = 12;
    static constexpr int kHeaderSpacing = 14;
    static constexpr int kIconSide = 48;
    static constexpr int kTextSpacing = 6;
    static constexpr int kTitleSize = 15;
    static constexpr int kMessageSize = 13;
    static constexpr int kButtonSpacing = 12;
    static constexpr int kButtonsExtraSpace = 4;
    static constexpr qreal kCornerRadius = 18;
    static constexpr qreal kBorderWidth = 1;
    static constexpr qreal kDarkBorderOpacity = 0.12;
    static constexpr qreal kLightBorderOpacity = 0.6;
    static constexpr qreal kShadowRadius = 24;
    static constexpr qreal kShadowOffset = 8;
    static constexpr qreal kShadowOpacity = 0.28;
    static constexpr qreal kOpaqueShadowOpacity = 0.18;

    // `close` removes the question (the host clears the model's dialog); the
    // card calls it before the question's own answer runs.
    DialogCard(DialogSpec spec, std::function<void()> close, Clock& clock, Appearance* appearance,
               QWidget* parent = nullptr);

    const DialogSpec& spec() const { return m_spec; }
    // False for the first half second: nothing answers the card.
    bool accepting() const { return m_accepting; }
    // The field's text as typed, or "" without a field.
    QString text() const;

    QWidget* panel() const { return m_panel; }
    QLineEdit* field() const { return m_field; }
    DialogButton* cancelButton() const { return m_cancel; }
    DialogButton* primaryButton() const { return m_primary; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* messageLabel() const { return m_message; }
    // Where the panel draws the application icon, in the panel's coordinates.
    QRect iconRect() const;

    // The answer: only once accepting, only for an accepted field text; closes
    // first, then runs the question's answer with the text as typed.
    void primaryAction();
    // Cancel: only once accepting and only when the question has a Cancel button.
    void closeAction();
    // Escape pressed in this card's window.
    void escape();

    // What the card's surface looks like in the appearance in force.
    QColor surfaceColour() const;
    QColor borderColour() const;
    QColor shadowColour() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    class Panel;

    void build();
    void applyAppearance();
    void setAccepting();
    void updateButtons();
    void placePanel();
    // The control that gets the keyboard first.
    QWidget* firstFocus() const;
    QList<QWidget*> focusChain() const;
    bool answersOnReturn() const { return !m_spec.returnDoesNothing && !m_spec.destructive; }

    DialogSpec m_spec;
    std::function<void()> m_close;
    Clock& m_clock;
    AppearanceFollower m_appearance{this};
    bool m_accepting = false;
    bool m_focusPlaced = false;
    // Answered or cancelled: the card is on its way out and takes nothing more.
    bool m_ended = false;
    TimerHandle m_gate;

    QWidget* m_panel = nullptr;
    QGraphicsDropShadowEffect* m_shadow = nullptr;
    // The icon is drawn by the panel in this room, not shown by a widget: it
    // decorates, and a widget would be an unnamed image to a screen reader.
    QSpacerItem* m_iconSpace = nullptr;
    QPixmap m_iconPicture;
    QLabel* m_title = nullptr;
    QLabel* m_message = nullptr;
    QLineEdit* m_field = nullptr;
    DialogButton* m_cancel = nullptr;
    DialogButton* m_primary = nullptr;
};

}  // namespace glimra
