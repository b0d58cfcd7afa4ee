#pragma once
// One toast: a dark tab hanging from the top edge of the viewer content with a
// symbol, the message, an optional Undo link and the toast's action links, at
// most 420 pt wide. A message too long for one line wraps onto up to three, the
// last shortened in the middle when even they are not enough, so that advice
// at the end of a long sentence still reads. It tells its own
// window's model when the pointer rests on it or one of its links has the
// keyboard, so the toast stays while it is being read or used.

#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

#include "model/command_table.h"
#include "model/toast.h"
#include "ui/shared/hanging_bar_glass.h"

namespace glimra {

class ToastLinkButton;

// What a toast asks of the model of the window it is shown in.
struct ToastViewActions {
    std::function<void(ToastHold hold, bool on)> setToastHold;
    std::function<void()> dismissToast;
    // Whether the command of a link (the Undo's, the other links') can run
    // now; none: always. The toast follows it when told (refreshCommands).
    std::function<bool(Command)> canRun;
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
    static constexpr int kMaximumLines = 3;

    ToastView(Toast toast, ToastViewActions actions, Appearance* appearance, QWidget* parent = nullptr);

    const Toast& toast() const { return m_toast; }
    // The message as drawn at the toast's width, line by line: wrapped, and its
    // last line shortened in the middle when the lines are not enough.
    QStringList shownLines() const;
    // The lines joined by line breaks.
    QString shownText() const;
    // Where the message is drawn.
    QRectF textRect() const;
    QColor symbolColour() const;
    ToastLinkButton* undoButton() const { return m_undo; }
    const QList<ToastLinkButton*>& actionButtons() const { return m_actionLinks; }

    // The links take clicks only while their commands can run.
    void refreshCommands();

    // A toast on its way out neither reports holds nor takes clicks.
    void setLeaving();
    bool isLeaving() const { return m_leaving; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QFont bodyFont();
    static QFont messageFont();
    ToastLinkButton* addLink(const QString& title);
    bool allows(Command command) const;
    void report(ToastHold hold, bool on);
    void layoutLinks();
    int linksWidth() const;
    qreal symbolSide() const;
    // The room the message has in a toast of the given width.
    qreal textWidthFor(int width) const;
    QStringList linesFor(qreal textWidth) const;
    int contentHeightFor(int lines) const;
    int contentHeight() const;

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
