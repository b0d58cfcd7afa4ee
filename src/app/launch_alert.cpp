#include "app/launch_alert.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "ui/shared/application_icon.h"

namespace glimra {

namespace {

constexpr int kIconSize = 64;
constexpr int kMessageFontSize = 13;
constexpr int kTextFontSize = 13;
constexpr int kSpacing = 12;
constexpr int kMargin = 20;

}  // namespace

LaunchAlert::LaunchAlert(const QString& message, const QStringList& buttons, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_message(new QLabel(message)),
      m_text(new QLabel),
      m_suppression(new QCheckBox) {
    setWindowTitle(QStringLiteral("Glimra"));
    setModal(true);
    // Sees the events given to the alert's buttons too, for lastEventDescription.
    if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);

    auto* icon = new QLabel;
    icon->setFixedSize(kIconSize, kIconSize);
    const qreal ratio = devicePixelRatioF();
    QImage picture = applicationIconPicture(int(std::ceil(kIconSize * ratio)));
    picture.setDevicePixelRatio(ratio);
    icon->setPixmap(QPixmap::fromImage(picture));
    icon->setScaledContents(true);

    QLabel* messageLabel = m_message;
    QFont bold;
    bold.setPixelSize(kMessageFontSize);
    bold.setBold(true);
    messageLabel->setFont(bold);
    messageLabel->setWordWrap(true);
    messageLabel->setFixedWidth(kTextWidth);

    QFont body;
    body.setPixelSize(kTextFontSize);
    m_text->setFont(body);
    m_text->setWordWrap(true);
    m_text->setFixedWidth(kTextWidth);
    m_text->hide();
    m_suppression->hide();

    auto* column = new QVBoxLayout;
    column->setSpacing(kSpacing / 2);
    column->addWidget(messageLabel);
    column->addWidget(m_text);
    column->addWidget(m_suppression);
    column->addStretch();

    auto* top = new QHBoxLayout;
    top->setSpacing(kSpacing);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(column);

    auto* row = new QHBoxLayout;
    row->addStretch();
    // The first button is the default and sits rightmost.
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        auto* button = new QPushButton(buttons[i]);
        button->setAutoDefault(false);
        const int answer = kFirstButton + int(i);
        connect(button, &QPushButton::clicked, this, [this, answer] {
            m_answered = true;
            done(answer);
        });
        m_buttons.append(button);
    }
    for (qsizetype i = m_buttons.size() - 1; i >= 0; --i) row->addWidget(m_buttons[i]);
    if (!m_buttons.isEmpty()) {
        m_buttons.first()->setDefault(true);
        m_buttons.first()->setFocus();
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);
    layout->addLayout(top);
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void LaunchAlert::setInformativeText(const QString& text) {
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    m_text->setAccessibleName(text);
    m_text->show();
}

void LaunchAlert::setLinkedText(const QString& html, std::function<void(const QUrl&)> openUrl) {
    m_text->setTextFormat(Qt::RichText);
    m_text->setText(html);
    m_text->setTextInteractionFlags(Qt::TextBrowserInteraction);
    m_text->setOpenExternalLinks(false);
    connect(m_text, &QLabel::linkActivated, this,
            [openUrl = std::move(openUrl)](const QString& link) { openUrl(QUrl(link)); });
    m_text->show();
}

void LaunchAlert::showSuppressionButton(const QString& title) {
    m_suppression->setText(title);
    m_suppression->show();
}

bool LaunchAlert::suppressionChecked() const { return !m_suppression->isHidden() && m_suppression->isChecked(); }

void LaunchAlert::delayButtons(double seconds, Clock& clock) {
    for (QPushButton* button : m_buttons) button->setEnabled(false);
    m_buttonDelay = clock.schedule(seconds, this, [this] {
        for (QPushButton* button : m_buttons) button->setEnabled(true);
        if (!m_buttons.isEmpty()) m_buttons.first()->setFocus();
    });
}

QPushButton* LaunchAlert::button(int index) const { return m_buttons.value(index); }

int LaunchAlert::run() {
    show();
    raise();
    activateWindow();
    return exec();
}

bool LaunchAlert::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            // What answered the alert stays its last event: nothing after the
            // answer (the key's release) counts.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!isVisible() || !widget || (widget != this && !isAncestorOf(widget))) break;
            const int key = event->type() == QEvent::KeyPress
                                ? int(static_cast<QKeyEvent*>(event)->nativeScanCode())
                                : -1;
            m_lastEvent = QStringLiteral("%1 keyCode=%2").arg(int(event->type())).arg(key);
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void LaunchAlert::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) return;
    // Return and Enter press the default button, and only while it is enabled.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_buttons.isEmpty()) {
        if (m_buttons.first()->isEnabled()) m_buttons.first()->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void LaunchAlert::closeEvent(QCloseEvent* event) {
    if (!m_answered && !m_buttons.isEmpty()) {
        m_answered = true;
        done(kFirstButton + int(m_buttons.size()) - 1);
    }
    event->accept();
}

}  // namespace glimra
