/*
 * Fills a panel with a fixed title, a message worded from the failure and one or two buttons. The
 * panel is made once; setFailure changes its message on each call but makes new buttons only when
 * the possibility of going on changes. Clicks leave the view as its two signals, so whoever owns
 * it decides what they do.
 */
#include "ui/viewer/unreadable_image_view.h"

#include <QFileInfo>

#include "ui/shared/balanced_text.h"
#include "ui/shared/tolo_button.h"
#include "ui/shared/tolo_button_pair.h"
#include "ui/shared/tolo_state_panel.h"

namespace glimra {

namespace {

const QString kTitle = QStringLiteral("Couldn't open this image");
const QString kRevealTitle = QStringLiteral("Show in Folder");
const QString kSkipTitle = QStringLiteral("Next Image");

}  // namespace

QString unreadableImageMessage(const QString& fileName, std::optional<DecodeFailure> reason,
                               const std::optional<QString>& note) {
    QString message;
    // A missing reason reads as corrupt, which shares its wording with unsupported and cancelled.
    switch (reason.value_or(DecodeFailure::corrupt)) {
    case DecodeFailure::vanished:
        message = QStringLiteral("“") + fileName + QStringLiteral("” is no longer available.");
        break;
    case DecodeFailure::unreadable: message = QStringLiteral("“") + fileName + QStringLiteral("” can't be read."); break;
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
    : QWidget(parent), m_appearance(appearance) {
    setAccessibleName(kTitle);
    // The message starts empty and there are no buttons until the first setFailure.
    m_panel = new ToloStatePanel(ToloState::errorClose, kStageHeight, ToloLayout::top, kTextWidth, kTitle, QString(),
                                 nullptr, this);
    m_panel->setAppearance(appearance);
}

void UnreadableImageView::setFailure(const QString& url, std::optional<DecodeFailure> reason,
                                     const std::optional<QString>& note, bool canSkip) {
    // Only the last part of the path is shown: /photos/a.jpg gives a.jpg.
    m_panel->setMessage(unreadableImageMessage(QFileInfo(url).fileName(), reason, note));
    // m_canSkip starts without a value, which equals neither true nor false, so the first call
    // gets past this test and makes the buttons. Later calls with the same answer keep the present
    // ones.
    if (m_canSkip == canSkip) return;
    m_canSkip = canSkip;
    // One pair, or the reveal button alone when there is nothing to go on to.
    auto* reveal = new ToloButton(ToloButtonStyle::secondary, kRevealTitle);
    reveal->setAppearance(m_appearance);
    connect(reveal, &QAbstractButton::clicked, this, &UnreadableImageView::revealRequested);
    if (canSkip) {
        auto* skip = new ToloButton(ToloButtonStyle::primary, kSkipTitle);
        skip->setAppearance(m_appearance);
        connect(skip, &QAbstractButton::clicked, this, &UnreadableImageView::skipRequested);
        // Just one of m_pair and m_lone is set after this, and revealButton() and skipButton()
        // rely on that to tell which arrangement is shown. The pair takes the reveal button as its
        // secondary and the skip button as its primary.
        m_pair = new ToloButtonPair(kRevealTitle, kSkipTitle, reveal, skip);
        m_lone = nullptr;
        m_panel->setActions(m_pair);
    } else {
        m_pair = nullptr;
        m_lone = reveal;
        m_panel->setActions(reveal);
    }
}

QString UnreadableImageView::title() const { return m_panel->titleText()->sourceText(); }
QString UnreadableImageView::message() const { return m_panel->messageText()->sourceText(); }
// Null before the first setFailure, when neither arrangement exists.
QAbstractButton* UnreadableImageView::revealButton() const {
    if (m_pair) return m_pair->secondary();
    return m_lone;
}
QAbstractButton* UnreadableImageView::skipButton() const { return m_pair ? m_pair->primary() : nullptr; }

void UnreadableImageView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The panel is in no layout, so it is stretched over the view here.
    m_panel->setGeometry(rect());
}

}  // namespace glimra
