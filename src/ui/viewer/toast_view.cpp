/*
 * Shows one toast: a symbol, a wrapped message and links on a glass bar. Its height is worked out
 * from textWidthFor through linesFor to contentHeightFor, and painting takes the same steps for
 * the current width, so the drawn lines match the height that heightForWidth gave. The host's
 * callbacks are optional; through them the view asks which commands may run, reports when the
 * pointer or keyboard focus should hold the toast, and dismisses it after an action. setLeaving is
 * final: from then on clicks on the links do nothing and no hold is reported.
 */
#include "ui/viewer/toast_view.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <cmath>

#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"
#include "ui/viewer/toast_link_button.h"

namespace glimra {

namespace {

const QColor kErrorSymbol = QColor::fromRgbF(1.0f, 0.59f, 0.59f);

}  // namespace

ToastView::ToastView(Toast toast, ToastViewActions actions, Appearance* appearance, QWidget* parent)
    : HangingBarGlass(parent), m_toast(std::move(toast)), m_host(std::move(actions)) {
    setAppearance(appearance);
    setFont(bodyFont());
    setAttribute(Qt::WA_Hover);
    // Read as one element; its links, when it has any, are reachable inside it.
    setAccessibleName(m_toast.text);
    if (m_toast.undoTitle) {
        m_undo = addLink(*m_toast.undoTitle);
        connect(m_undo, &QAbstractButton::clicked, this, [this] {
            // The toast's own move, whatever was done since.
            if (!m_leaving && m_toast.undo && allows(Command::undoMoveToBin)) m_toast.undo();
        });
    }
    for (int i = 0; i < m_toast.actions.size(); ++i) {
        ToastLinkButton* link = addLink(m_toast.actions.at(i).title);
        m_actionLinks.append(link);
        // The handler keeps only the index, so m_toast.actions must not change after construction.
        connect(link, &QAbstractButton::clicked, this, [this, i] {
            if (m_leaving || !allows(Command::toastAction)) return;
            // The action first, then the toast goes at once.
            const std::function<void()> run = m_toast.actions.at(i).run;
            // Both callbacks are copied before either runs, because run may lead to the end of
            // this view; nothing after it touches the members.
            const std::function<void()> dismiss = m_host.dismissToast;
            if (run) run();
            if (dismiss) dismiss();
        });
    }
    refreshCommands();
    // Comes after the links, whose widths are part of the size hint.
    resize(sizeHint());
}

bool ToastView::allows(Command command) const { return !m_host.canRun || m_host.canRun(command); }

void ToastView::refreshCommands() {
    // The enabled state is only as fresh as the last call, so the click handlers ask allows again.
    // A host without canRun permits every command.
    if (m_undo) m_undo->setEnabled(allows(Command::undoMoveToBin));
    for (ToastLinkButton* link : m_actionLinks) link->setEnabled(allows(Command::toastAction));
}

QFont ToastView::bodyFont() {
    QFont font;
    font.setPixelSize(kFontSize);
    return font;
}

ToastLinkButton* ToastView::addLink(const QString& title) {
    auto* link = new ToastLinkButton(title, this);
    QFont underlined = bodyFont();
    underlined.setUnderline(true);
    link->setFont(underlined);
    link->installEventFilter(this);
    m_links.append(link);
    return link;
}

// 0 stands for no symbol, and the callers then leave out the spacing after it as well.
qreal ToastView::symbolSide() const { return hasSymbol(m_toast.symbol) ? symbolBoxSide(kFontSize) : 0; }

int ToastView::linksWidth() const {
    int width = 0;
    for (ToastLinkButton* link : m_links) width += kSpacing + link->sizeHint().width();
    return width;
}

QFont ToastView::messageFont() {
    // Measuring and painting both take their font from here; with different weights the lines
    // would be wrapped for one width and drawn at another.
    QFont semibold = bodyFont();
    semibold.setWeight(QFont::DemiBold);
    return semibold;
}

qreal ToastView::textWidthFor(int width) const {
    const qreal symbol = symbolSide();
    // When the symbol and the links take all the width, the message gets 0 rather than a negative
    // width.
    return std::max<qreal>(0, width - 2 * kHorizontalPadding - (symbol > 0 ? symbol + kSpacing : 0) - linksWidth());
}

// Wrapped at word boundaries (anywhere inside a word too long for a line); what
// the last line cannot hold goes from its middle, so the start of the message
// and its end both stay.
QStringList ToastView::linesFor(qreal textWidth) const {
    const QString& text = m_toast.text;
    const QFontMetricsF metrics(messageFont());
    // A hair of room so that a line measured to fit exactly is not wrapped.
    const qreal room = textWidth + 0.5;
    // An empty message still gives one line, as contentHeightFor expects at least one.
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= room) return {text};
    QTextLayout layout(text, messageFont());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max<qreal>(1, textWidth));
        if (lines.size() == kMaximumLines - 1) {
            // The last permitted line takes the whole rest of the message, not just what the
            // layout put on it, so that the elision can keep the end.
            const QString rest = text.mid(line.textStart()).trimmed();
            lines.append(metrics.elidedText(rest, Qt::ElideMiddle, room));
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int ToastView::contentHeightFor(int lines) const {
    const QFontMetricsF metrics(messageFont());
    // The first line counts its height and each further one the line spacing: 3 lines of height 16
    // and spacing 18 give 16 + 36 = 52.
    qreal height = std::max(metrics.height() + (lines - 1) * metrics.lineSpacing(), symbolSide());
    for (ToastLinkButton* link : m_links) height = std::max<qreal>(height, link->sizeHint().height());
    return int(std::ceil(height));
}

int ToastView::contentHeight() const { return contentHeightFor(int(shownLines().size())); }

int ToastView::heightForWidth(int width) const {
    return contentHeightFor(int(linesFor(textWidthFor(width)).size())) + 2 * kVerticalPadding;
}

QSize ToastView::sizeHint() const {
    const qreal symbol = symbolSide();
    const qreal text = QFontMetricsF(messageFont()).horizontalAdvance(m_toast.text);
    // textWidthFor takes the same parts off again, so unless the width is capped the message fits
    // on one line.
    const int natural = int(std::ceil(2 * kHorizontalPadding + (symbol > 0 ? symbol + kSpacing : 0) + text)) + linksWidth();
    const int width = std::min(kMaximumWidth, natural);
    return {width, heightForWidth(width)};
}

QRectF ToastView::textRect() const {
    const qreal symbol = symbolSide();
    const qreal left = kHorizontalPadding + (symbol > 0 ? symbol + kSpacing : 0);
    return {left, qreal(kVerticalPadding), textWidthFor(width()), qreal(contentHeight())};
}

QStringList ToastView::shownLines() const { return linesFor(textWidthFor(width())); }

QString ToastView::shownText() const { return shownLines().join(QLatin1Char('\n')); }

QColor ToastView::symbolColour() const {
    return m_toast.isError ? kErrorSymbol : withOpacity(Qt::white, kSymbolOpacity);
}

void ToastView::layoutLinks() {
    // linksWidth counts a spacing before each link, as the loop does, so the last link ends
    // exactly at the right padding.
    int x = width() - kHorizontalPadding - linksWidth();
    for (ToastLinkButton* link : m_links) {
        x += kSpacing;
        const QSize size = link->sizeHint();
        link->setGeometry(x, kVerticalPadding + (contentHeight() - size.height()) / 2, size.width(), size.height());
        x += size.width();
    }
}

void ToastView::resizeEvent(QResizeEvent* event) {
    HangingBarGlass::resizeEvent(event);
    layoutLinks();
}

void ToastView::paintEvent(QPaintEvent* event) {
    HangingBarGlass::paintEvent(event);
    // The links paint themselves, so they are given the bar's fade here.
    for (ToastLinkButton* link : m_links) link->setOpacity(opacity());
    QPainter p(this);
    p.setOpacity(opacity());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal side = symbolSide();
    if (side > 0) {
        const QRectF frame(kHorizontalPadding, kVerticalPadding + (contentHeight() - side) / 2, side, side);
        paintSymbol(p, frame, m_toast.symbol, kFontSize, SymbolStyle{symbolColour(), SymbolWeight::semibold, std::nullopt});
    }
    // The lines as one block, centred beside the symbol and the links.
    const QFontMetricsF metrics(messageFont());
    const QStringList lines = shownLines();
    const QRectF area = textRect();
    const qreal block = metrics.height() + (lines.size() - 1) * metrics.lineSpacing();
    // A taller symbol or link leaves spare height: an area of 20 around a block of 16 starts the
    // text 2 px down.
    qreal y = area.top() + (area.height() - block) / 2;
    p.setFont(messageFont());
    p.setPen(Qt::white);
    for (const QString& line : lines) {
        p.drawText(QRectF(area.left(), y, area.width(), metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   line);
        y += metrics.lineSpacing();
    }
}

void ToastView::setLeaving() {
    m_leaving = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The click handlers check m_leaving too, since a link that already has focus keeps it and can
    // still be triggered from the keyboard.
    for (ToastLinkButton* link : m_links) link->setFocusPolicy(Qt::NoFocus);
}

void ToastView::report(ToastHold hold, bool on) {
    // An outgoing toast stays silent, so it cannot change the hold while its replacement is on
    // show.
    if (m_leaving || !m_host.setToastHold) return;
    m_host.setToastHold(hold, on);
}

void ToastView::enterEvent(QEnterEvent* event) {
    HangingBarGlass::enterEvent(event);
    if (m_pointerInside) return;
    m_pointerInside = true;
    report(ToastHold::pointer, true);
}

void ToastView::leaveEvent(QEvent* event) {
    HangingBarGlass::leaveEvent(event);
    if (!m_pointerInside) return;
    m_pointerInside = false;
    report(ToastHold::pointer, false);
}

// Keyboard focus on any link, Undo included, holds the toast.
bool ToastView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        bool focused = false;
        // Qt moves the focus before it sends FocusOut, so going from one link to the next finds
        // focused still true and reports nothing.
        for (ToastLinkButton* link : m_links) focused = focused || link->hasFocus();
        if (focused != m_linkFocused) {
            m_linkFocused = focused;
            report(ToastHold::keyboardFocus, focused);
        }
    }
    return HangingBarGlass::eventFilter(watched, event);
}

}  // namespace glimra
