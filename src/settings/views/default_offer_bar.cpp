/*
 * Builds the question and its three buttons, places them in the row that HangingBar supplies, and
 * passes each button's click on as a signal of its own. Nothing here hides the bar or records the
 * answer; that is left to the receiver of the signals.
 */
#include "settings/views/default_offer_bar.h"

#include <QHBoxLayout>

#include "settings/views/bar_link_button.h"
#include "settings/views/bar_push_button.h"

namespace glimra {

DefaultOfferBar::DefaultOfferBar(DefaultOfferFormat format, Appearance* appearance, QWidget* parent)
    : HangingBar(appearance, parent),
      m_format(format),
      m_question(new BarHeading(question(format))),
      m_dontAskAgain(new BarLinkButton(QStringLiteral("Don't Ask Again"), BarLinkButton::Underline::whileHovered,
                                       kLinkFontSize)),
      m_notNow(new BarPushButton(BarPushButton::Look::bordered, QStringLiteral("Not Now"))),
      m_makeDefault(new BarPushButton(BarPushButton::Look::prominent, QStringLiteral("Make Default"))) {
    // The group carries the same text as the heading, so the question is also the name of the
    // whole bar.
    setBarAccessibleGroup(this, question(format));
    // The heading was made without a parent and gets its owner through the layout.
    row()->addWidget(m_question, 0, Qt::AlignVCenter);
    addGap();
    addControl(m_dontAskAgain);
    addControl(m_notNow);
    addControl(m_makeDefault);
    connect(m_dontAskAgain, &QAbstractButton::clicked, this, &DefaultOfferBar::dontAskAgain);
    connect(m_notNow, &QAbstractButton::clicked, this, &DefaultOfferBar::notNow);
    connect(m_makeDefault, &QAbstractButton::clicked, this, &DefaultOfferBar::yes);
}

QString DefaultOfferBar::question(DefaultOfferFormat format) {
    return QStringLiteral("Open ") + label(format) + QStringLiteral(" files with Glimra?");
}

BarControl* DefaultOfferBar::defaultButton() const { return m_makeDefault; }

}  // namespace glimra
