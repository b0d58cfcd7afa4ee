#include "ui/viewer/unreadable_image_view.h"

#include <QFileInfo>
#include <QVBoxLayout>

#include <algorithm>

#include "ui/shared/balanced_text.h"
#include "ui/shared/system_colours.h"
#include "ui/shared/tolo_button.h"
#include "ui/shared/tolo_button_pair.h"
#include "ui/shared/tolo_stage.h"

namespace glimra {

namespace {

const QString kTitle = QStringLiteral("Couldn't open this image");
const QString kRevealTitle = QStringLiteral("Show in Folder");
const QString kSkipTitle = QStringLiteral("Next Image");

QFont panelFont(double pointSize, bool bold) {
    QFont font;
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

}  // namespace

QString unreadableImageMessage(const QString& fileName, std::optional<DecodeFailure> reason,
                               const std::optional<QString>& note) {
    QString message;
    switch (reason.value_or(DecodeFailure::corrupt)) {
    case DecodeFailure::vanished: message = QStringLiteral("This photo is no longer available"); break;
    case DecodeFailure::unreadable: message = QStringLiteral("This photo can't be read"); break;
    case DecodeFailure::tooLarge:
        message = QStringLiteral("“") + fileName + QStringLiteral("” is too large for Glimra to show.");
        break;
    case DecodeFailure::unsupported:
    case DecodeFailure::corrupt:
    case DecodeFailure::cancelled:
        message = QStringLiteral("“") + fileName +
                  QStringLiteral("” may be damaged, or it's in a format Glimra can't read yet.");
        break;
    }
    if (note) message += QLatin1Char('\n') + *note;
    return message;
}

UnreadableImageView::UnreadableImageView(Appearance* appearance, QWidget* parent)
    : QWidget(parent), m_appearance(this) {
    m_appearance.setAppearance(appearance);
    setAccessibleName(kTitle);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kSidePadding, 0, kSidePadding, 0);
    column->setSpacing(kColumnSpacing);
    column->addStretch(1);

    m_stage = new ToloStage(ToloState::errorClose, kStageHeight, true, false, this);
    m_stage->setAppearance(appearance);
    column->addWidget(m_stage, 0, Qt::AlignHCenter);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(kTextSpacing);
    m_title = new BalancedText(kTitle, panelFont(kTitleFontSize, true), kTextWidth, Qt::AlignHCenter, this);
    m_title->setAccessibleDescription(QStringLiteral("heading"));
    texts->addWidget(m_title, 0, Qt::AlignHCenter);
    m_message = new BalancedText(QString(), panelFont(kMessageFontSize, false), kTextWidth, Qt::AlignHCenter, this);
    texts->addWidget(m_message, 0, Qt::AlignHCenter);

    auto* reveal = new ToloButton(ToloButtonStyle::secondary, kRevealTitle);
    auto* skip = new ToloButton(ToloButtonStyle::primary, kSkipTitle);
    for (ToloButton* button : {reveal, skip}) button->setAppearance(appearance);
    m_pair = new ToloButtonPair(kRevealTitle, kSkipTitle, reveal, skip, this);
    m_lone = new ToloButton(ToloButtonStyle::secondary, kRevealTitle, this);
    m_lone->setAppearance(appearance);
    connect(reveal, &QAbstractButton::clicked, this, &UnreadableImageView::revealRequested);
    connect(m_lone, &QAbstractButton::clicked, this, &UnreadableImageView::revealRequested);
    connect(skip, &QAbstractButton::clicked, this, &UnreadableImageView::skipRequested);
    texts->addSpacing(kActionsTopPadding - kTextSpacing);
    texts->addWidget(m_pair, 0, Qt::AlignHCenter);
    texts->addWidget(m_lone, 0, Qt::AlignHCenter);
    m_lone->hide();
    column->addLayout(texts);
    column->addStretch(1);

    if (appearance) connect(appearance, &Appearance::changed, this, &UnreadableImageView::applyColours);
    applyColours();
}

void UnreadableImageView::setFailure(const QString& url, std::optional<DecodeFailure> reason,
                                     const std::optional<QString>& note, bool canSkip) {
    m_message->setBalancedText(unreadableImageMessage(QFileInfo(url).fileName(), reason, note));
    // A centred label in a column gets no height for its width: give it its lines.
    for (BalancedText* text : {m_title, m_message}) text->setFixedHeight(text->heightForWidth(text->width()));
    m_canSkip = canSkip;
    m_pair->setVisible(canSkip);
    m_lone->setVisible(!canSkip);
}

QString UnreadableImageView::title() const { return m_title->sourceText(); }
QString UnreadableImageView::message() const { return m_message->sourceText(); }
QAbstractButton* UnreadableImageView::revealButton() const { return m_canSkip ? m_pair->secondary() : m_lone; }
QAbstractButton* UnreadableImageView::skipButton() const { return m_canSkip ? m_pair->primary() : nullptr; }

// The stage takes the height the texts leave, up to its own.
void UnreadableImageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const double room = std::max(height() - kTextRoom, kSmallestStage);
    m_stage->setStageHeight(std::min(room, kStageHeight));
}

void UnreadableImageView::applyColours() {
    const AppearanceTraits traits = m_appearance.traits();
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText,
                          traits.dark ? QColor(Qt::white) : palette().color(QPalette::Active, QPalette::WindowText));
    m_title->setPalette(titlePalette);
    QPalette messagePalette = m_message->palette();
    messagePalette.setColor(QPalette::WindowText,
                            withOpacity(traits.dark ? QColor(Qt::white) : QColor(Qt::black), kMessageOpacity));
    m_message->setPalette(messagePalette);
}

}  // namespace glimra
