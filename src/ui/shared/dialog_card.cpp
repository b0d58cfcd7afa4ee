#include "ui/shared/dialog_card.h"

#include <QAccessible>
#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/app_notifications.h"
#include "ui/shared/accessible_roles.h"
#include "ui/shared/application_icon.h"
#include "ui/shared/dialog_button.h"
#include "ui/shared/glass_surface.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

// Nothing is blurred behind windows here, so the card's material needs more
// cover than the glass of the bars to keep its text readable over a photo.
constexpr qreal kCardMaterialOpacity = 0.92;
constexpr int kFieldRadius = 6;
constexpr int kFieldPaddingV = 4;
constexpr int kFieldPaddingH = 7;
constexpr qreal kFieldEdgeOpacity = 0.22;
constexpr qreal kDarkFieldOpacity = 0.08;

bool opaque(const AppearanceTraits& traits) { return traits.reduceTransparency || traits.increasedContrast; }

QPainterPath cardShape(const QRectF& r) {
    QPainterPath path;
    path.addRoundedRect(r, DialogCard::kCornerRadius, DialogCard::kCornerRadius);
    return path;
}

// A label wraps at spaces only; a long run without one (a file name) gets
// break chances between its characters, so it wraps inside the card instead of
// running past its edge.
constexpr int kLongestUnbrokenRun = 16;
const QChar kBreakChance(0x200B);

QString wrappableText(const QString& text) {
    QString out;
    out.reserve(text.size() * 2);
    int run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        out.append(c);
        run = c.isSpace() ? 0 : run + 1;
        const bool pairContinues = c.isHighSurrogate() && i + 1 < text.size();
        if (run >= kLongestUnbrokenRun && !pairContinues) out.append(kBreakChance);
    }
    return out;
}

QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF());
}

}  // namespace

// The card itself: its rounded surface and border behind the content, and the
// application icon in the room the header keeps for it.
class DialogCard::Panel : public QWidget {
public:
    explicit Panel(DialogCard* card) : QWidget(card), m_card(card) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF bounds = rect();
        p.fillPath(cardShape(bounds), m_card->surfaceColour());
        const QColor border = m_card->borderColour();
        if (border.alpha() > 0) {
            const qreal half = kBorderWidth / 2;
            p.strokePath(cardShape(bounds.adjusted(half, half, -half, -half)), QPen(border, kBorderWidth));
        }
        if (!m_card->m_iconPicture.isNull()) p.drawPixmap(m_card->iconRect(), m_card->m_iconPicture);
    }

private:
    DialogCard* m_card;
};

DialogCard::DialogCard(DialogSpec spec, std::function<void()> close, Clock& clock, Appearance* appearance,
                       QWidget* parent)
    : QWidget(parent), m_spec(std::move(spec)), m_close(std::move(close)), m_clock(clock) {
    m_appearance.setAppearance(appearance);
    // Holds the keyboard itself while its buttons wait for the first half
    // second; a click on the backdrop leaves the focus on the card's button.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_NoMousePropagation);
    build();
    applyAppearance();
    updateButtons();
    if (appearance) connect(appearance, &Appearance::changed, this, [this] { applyAppearance(); });
    // Escape reaches the card only through the window it was pressed in.
    connect(&appNotifications(), &AppNotifications::dialogEscapePressed, this, [this](QObject* window) {
        if (window == this->window()) escape();
    });
    m_gate = m_clock.schedule(kAnswerDelaySeconds, this, [this] { setAccepting(); });
}

void DialogCard::build() {
    m_panel = new Panel(this);
    // To a screen reader the card is the question itself: a dialog when it
    // offers a choice or asks for text, an alert when it only reports.
    setAccessibleName(m_spec.title);
    setAccessibleDescription(m_spec.message);
    presentAsDialog(this, m_spec.cancelTitle || m_spec.field ? QAccessible::Dialog : QAccessible::AlertMessage,
                    m_panel);
    m_panel->setFixedWidth(kCardWidth);
    m_shadow = new QGraphicsDropShadowEffect(m_panel);
    m_shadow->setBlurRadius(kShadowRadius);
    m_shadow->setOffset(0, kShadowOffset);
    m_panel->setGraphicsEffect(m_shadow);

    auto* column = new QVBoxLayout(m_panel);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kRowSpacing);

    auto* header = new QHBoxLayout;
    header->setSpacing(kHeaderSpacing);
    m_iconPicture = applicationIconPixmap(kIconSide, devicePixelRatioF());
    m_iconSpace = new QSpacerItem(kIconSide, kIconSide, QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_iconSpace->setAlignment(Qt::AlignTop);
    header->addItem(m_iconSpace);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(kTextSpacing);
    QFont titleFont;
    titleFont.setPixelSize(kTitleSize);
    titleFont.setBold(true);
    m_title = new QLabel(m_spec.title, m_panel);
    m_title->setFont(titleFont);
    markAsHeading(m_title);
    QFont messageFont;
    messageFont.setPixelSize(kMessageSize);
    m_message = new QLabel(m_spec.message, m_panel);
    m_message->setFont(messageFont);
    for (QLabel* label : {m_title, m_message}) {
        // Outside text (file names) is shown as it stands, never as markup.
        label->setTextFormat(Qt::PlainText);
        label->setAccessibleName(label->text());
        label->setText(wrappableText(label->text()));
        // The policy first: word wrap marks it height-for-width, which the card
        // needs to grow with its lines (a policy set after it forgets that).
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        texts->addWidget(label);
    }
    m_message->setVisible(!m_spec.message.isEmpty());
    header->addLayout(texts, 1);
    column->addLayout(header);

    if (m_spec.field) {
        m_field = new QLineEdit(*m_spec.field, m_panel);
        m_field->setPlaceholderText(QString());
        m_field->setAccessibleName(m_spec.title);
        m_field->setFont(messageFont);
        connect(m_field, &QLineEdit::textChanged, this, [this] { updateButtons(); });
        // Return in the field answers whatever the question puts on Return.
        connect(m_field, &QLineEdit::returnPressed, this, [this] { primaryAction(); });
        column->addWidget(m_field);
    }

    column->addSpacing(kButtonsExtraSpace);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(kButtonSpacing);
    buttons->addStretch(1);
    if (m_spec.cancelTitle) {
        m_cancel = new DialogButton(DialogButton::Look::bordered, *m_spec.cancelTitle, m_panel);
        m_cancel->setAppearance(m_appearance.appearance());
        connect(m_cancel, &QAbstractButton::clicked, this, [this] { closeAction(); });
        buttons->addWidget(m_cancel);
    }
    m_primary = new DialogButton(DialogButton::Look::prominent, m_spec.primaryTitle, m_panel);
    m_primary->setAppearance(m_appearance.appearance());
    m_primary->setDestructive(m_spec.destructive);
    m_primary->setSymbol(m_spec.symbol);
    connect(m_primary, &QAbstractButton::clicked, this, [this] { primaryAction(); });
    buttons->addWidget(m_primary);
    column->addLayout(buttons);

    // Tab runs field, Cancel, answer.
    QWidget* previous = nullptr;
    for (QWidget* w : focusChain()) {
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
}

QList<QWidget*> DialogCard::focusChain() const {
    QList<QWidget*> chain;
    for (QWidget* w : {static_cast<QWidget*>(m_field), static_cast<QWidget*>(m_cancel),
                       static_cast<QWidget*>(m_primary)}) {
        if (w) chain.append(w);
    }
    return chain;
}

QString DialogCard::text() const { return m_field ? m_field->text() : QString(); }

QColor DialogCard::surfaceColour() const {
    const AppearanceTraits traits = m_appearance.traits();
    if (opaque(traits)) return SystemColours::windowBackground(traits);
    QColor material = materialColour(Material::thin, traits.dark);
    material.setAlphaF(float(kCardMaterialOpacity));
    return material;
}

QColor DialogCard::borderColour() const {
    const AppearanceTraits traits = m_appearance.traits();
    if (opaque(traits)) return Qt::transparent;
    return withOpacity(Qt::white, traits.dark ? kDarkBorderOpacity : kLightBorderOpacity);
}

QColor DialogCard::shadowColour() const {
    return withOpacity(Qt::black, opaque(m_appearance.traits()) ? kOpaqueShadowOpacity : kShadowOpacity);
}

void DialogCard::applyAppearance() {
    const AppearanceTraits traits = m_appearance.traits();
    m_shadow->setColor(shadowColour());
    const QColor label = SystemColours::label(traits);
    for (QLabel* l : {m_title, m_message}) {
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, label);
        l->setPalette(palette);
    }
    if (m_field) {
        const QColor base = traits.dark ? withOpacity(Qt::white, kDarkFieldOpacity) : QColor(Qt::white);
        m_field->setStyleSheet(
            QStringLiteral("QLineEdit { background: %1; color: %2; border: 1px solid %3; border-radius: %4px;"
                           " padding: %5px %6px; selection-background-color: %7; selection-color: white; }")
                .arg(rgba(base), rgba(label), rgba(withOpacity(label, kFieldEdgeOpacity)))
                .arg(kFieldRadius)
                .arg(kFieldPaddingV)
                .arg(kFieldPaddingH)
                .arg(rgba(SystemColours::accent())));
    }
    m_panel->update();
    update();
}

void DialogCard::setAccepting() {
    m_accepting = true;
    updateButtons();
    // The first focus waited on the card itself while its target was disabled.
    if (hasFocus()) {
        if (QWidget* target = firstFocus(); target && target->isEnabled()) target->setFocus(Qt::OtherFocusReason);
    }
}

void DialogCard::updateButtons() {
    if (m_cancel) m_cancel->setEnabled(m_accepting);
    const bool confirmable = !m_field || !m_spec.canConfirm || m_spec.canConfirm(m_field->text());
    m_primary->setEnabled(m_accepting && confirmable);
}

QWidget* DialogCard::firstFocus() const {
    if (m_field) return m_field;
    if (m_spec.destructive && m_cancel) return m_cancel;
    return m_primary;
}

void DialogCard::primaryAction() {
    if (!m_accepting || m_ended) return;
    const QString typed = text();
    if (m_field && m_spec.canConfirm && !m_spec.canConfirm(typed)) return;
    // Closing may take the card away; the answer is kept aside first. It runs
    // after the close, so it may ask a question of its own.
    const std::function<void(const QString&)> answer = m_spec.onPrimary;
    const std::function<void()> close = m_close;
    m_ended = true;
    if (close) close();
    if (answer) answer(typed);
}

void DialogCard::closeAction() {
    if (!m_accepting || m_ended || !m_spec.cancelTitle) return;
    m_ended = true;
    if (m_close) m_close();
}

void DialogCard::escape() {
    if (m_spec.cancelTitle) closeAction();
    else primaryAction();
}

// As tall as its texts need at the card's width, within the window less the
// margin around the card.
void DialogCard::placePanel() {
    const int wanted = m_panel->heightForWidth(kCardWidth);
    const int height = wanted > 0 ? wanted : m_panel->sizeHint().height();
    const QSize size(kCardWidth, std::max(0, std::min(height, this->height() - 2 * kMargin)));
    m_panel->setGeometry(QRect(QPoint((width() - size.width()) / 2, (this->height() - size.height()) / 2), size));
}

void DialogCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placePanel();
}

void DialogCard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    placePanel();
    if (m_focusPlaced) return;
    m_focusPlaced = true;
    QWidget* target = firstFocus();
    if (target && target->isEnabled()) target->setFocus(Qt::OtherFocusReason);
    else setFocus(Qt::OtherFocusReason);
    QAccessibleEvent shown(this, QAccessible::DialogStart);
    QAccessible::updateAccessibility(&shown);
}

QRect DialogCard::iconRect() const {
    if (!m_iconSpace) return {};
    return QRect(m_iconSpace->geometry().topLeft(), QSize(kIconSide, kIconSide));
}

void DialogCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), withOpacity(Qt::black, kBackdropOpacity));
}

bool DialogCard::event(QEvent* event) {
    // The card's keys are its own: the window's shortcuts (Delete moves a file
    // to the Bin) must not fire behind the question.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Escape:
            case Qt::Key_Delete:
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                event->accept();
                return true;
            default:
                break;
        }
    }
    return QWidget::event(event);
}

void DialogCard::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            escape();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Return from the field was answered there already.
            if (answersOnReturn()) primaryAction();
            break;
        case Qt::Key_Delete:
            // The field keeps Delete for editing (it never gets here).
            if (m_spec.returnDoesNothing) primaryAction();
            break;
        default:
            break;
    }
    // No key reaches the window beneath the question.
    event->accept();
}

bool DialogCard::focusNextPrevChild(bool next) {
    QList<QWidget*> chain;
    for (QWidget* w : focusChain()) {
        if (w->isEnabled() && w->isVisible()) chain.append(w);
    }
    if (chain.isEmpty()) return true;
    const int at = int(chain.indexOf(QApplication::focusWidget()));
    const int count = int(chain.size());
    const int to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    chain[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// The backdrop takes every click and scroll, and does nothing with them.
void DialogCard::mousePressEvent(QMouseEvent* event) { event->accept(); }
void DialogCard::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void DialogCard::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }
void DialogCard::wheelEvent(QWheelEvent* event) { event->accept(); }

}  // namespace glimra
