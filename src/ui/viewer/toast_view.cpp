#include "ui/viewer/toast_view.h"

#include <QEnterEvent>
#include <QFontMetricsF>
#include <QPainter>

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
            if (!m_leaving && m_host.undoMoveToBin) m_host.undoMoveToBin();
        });
    }
    for (int i = 0; i < m_toast.actions.size(); ++i) {
        ToastLinkButton* link = addLink(m_toast.actions.at(i).title);
        m_actionLinks.append(link);
        connect(link, &QAbstractButton::clicked, this, [this, i] {
            if (m_leaving) return;
            // The action first, then the toast goes at once.
            const std::function<void()> run = m_toast.actions.at(i).run;
            const std::function<void()> dismiss = m_host.dismissToast;
            if (run) run();
            if (dismiss) dismiss();
        });
    }
    resize(sizeHint());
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

qreal ToastView::symbolSide() const { return hasSymbol(m_toast.symbol) ? symbolBoxSide(kFontSize) : 0; }

int ToastView::linksWidth() const {
    int width = 0;
    for (ToastLinkButton* link : m_links) width += kSpacing + link->sizeHint().width();
    return width;
}

int ToastView::contentHeight() const {
    QFont semibold = bodyFont();
    semibold.setWeight(QFont::DemiBold);
    qreal height = std::max(QFontMetricsF(semibold).height(), symbolSide());
    for (ToastLinkButton* link : m_links) height = std::max<qreal>(height, link->sizeHint().height());
    return int(std::ceil(height));
}

QSize ToastView::sizeHint() const {
    QFont semibold = bodyFont();
    semibold.setWeight(QFont::DemiBold);
    const qreal symbol = symbolSide();
    const qreal text = QFontMetricsF(semibold).horizontalAdvance(m_toast.text);
    const int width = int(std::ceil(2 * kHorizontalPadding + (symbol > 0 ? symbol + kSpacing : 0) + text)) + linksWidth();
    return {std::min(kMaximumWidth, width), contentHeight() + 2 * kVerticalPadding};
}

QRectF ToastView::textRect() const {
    const qreal symbol = symbolSide();
    const qreal left = kHorizontalPadding + (symbol > 0 ? symbol + kSpacing : 0);
    const qreal right = width() - kHorizontalPadding - linksWidth();
    return {left, qreal(kVerticalPadding), std::max<qreal>(0, right - left), qreal(contentHeight())};
}

QString ToastView::shownText() const {
    QFont semibold = bodyFont();
    semibold.setWeight(QFont::DemiBold);
    return QFontMetricsF(semibold).elidedText(m_toast.text, Qt::ElideMiddle, textRect().width() + 0.5);
}

QColor ToastView::symbolColour() const {
    return m_toast.isError ? kErrorSymbol : withOpacity(Qt::white, kSymbolOpacity);
}

void ToastView::layoutLinks() {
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
    QFont semibold = bodyFont();
    semibold.setWeight(QFont::DemiBold);
    p.setFont(semibold);
    p.setPen(Qt::white);
    p.drawText(textRect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

void ToastView::setLeaving() {
    m_leaving = true;
    setAttribute(Qt::WA_TransparentForMouseEvents);
    for (ToastLinkButton* link : m_links) link->setFocusPolicy(Qt::NoFocus);
}

void ToastView::report(ToastHold hold, bool on) {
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
        for (ToastLinkButton* link : m_links) focused = focused || link->hasFocus();
        if (focused != m_linkFocused) {
            m_linkFocused = focused;
            report(ToastHold::keyboardFocus, focused);
        }
    }
    return HangingBarGlass::eventFilter(watched, event);
}

}  // namespace glimra
