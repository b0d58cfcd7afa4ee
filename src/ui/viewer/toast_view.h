#pragma once
// One toast: a dark tab hanging from the top edge of the viewer content with a
// symbol, the message on one line (shortened in the middle), an optional Undo
// link and the toast's action links, at most 420 pt wide. It tells its own
// window's model when the pointer rests on it or one of its links has the
// keyboard, so the toast stays while it is being read or used.

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

#include "model/toast.h"
#include "ui/shared/hanging_bar_glass.h"

namespace glimra {

class ToastLinkButton;

// What a toast asks of the model of the window it is shown in.
struct ToastViewActions {
    std::function<void(ToastHold hold, bool on)> setToastHold;
    std::function<void()> undoMoveToBin;
    std::function<void()> dismissToast;
};

class ToastView : public HangingBarGlass {
    Q_OBJECT
public:
    static constexpr int kSpacing = 8;
    static constexpr int kHorizontalPadding = 16;
    static constexpr int kVerticalPadding = 10;
    static constexpr int kMaximumWidth = 420;
    static constexpr int kFontSize = 13;
    static constexpr qreal kSymbolOpacity = 0.9;

    ToastView(Toast toast, ToastViewActions actions, Appearance* appearance, QWidget* parent = nullptr);

    const Toast& toast() const { return m_toast; }
    // The message as drawn: shortened in the middle when the toast is full.
    QString shownText() const;
    QColor symbolColour() const;
    ToastLinkButton* undoButton() const { return m_undo; }
    const QList<ToastLinkButton*>& actionButtons() const { return m_actionLinks; }

    // A toast on its way out neither reports holds nor takes clicks.
    void setLeaving();
    bool isLeaving() const { return m_leaving; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QFont bodyFont();
    ToastLinkButton* addLink(const QString& title);
    void report(ToastHold hold, bool on);
    void layoutLinks();
    int linksWidth() const;
    qreal symbolSide() const;
    int contentHeight() const;
    // Where the message is drawn.
    QRectF textRect() const;

    Toast m_toast;
    ToastViewActions m_host;
    ToastLinkButton* m_undo = nullptr;
    QList<ToastLinkButton*> m_actionLinks;
    QList<ToastLinkButton*> m_links;
    bool m_leaving = false;
    bool m_linkFocused = false;
    bool m_pointerInside = false;
};

}  // namespace glimra
