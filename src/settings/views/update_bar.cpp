/*
 * Lays out a heading, a notes link and two buttons in a hanging bar and turns their clicks into
 * signals. Two kinds of focus meet here: the stop set by setFocusedTool, kept in m_focused, and
 * Qt's own focus, read from the controls when needed. stopOf maps controls to stops, and
 * updateSelection and showsRing combine both kinds to decide how a control looks. bindUpdateBar
 * joins the bar to an Updates object: state comes in through setState, requests go out through the
 * signals.
 */
#include "settings/views/update_bar.h"

#include <QEvent>
#include <QShowEvent>
#include <QHBoxLayout>

#include "platform/announcer.h"
#include "settings/updates.h"
#include "settings/views/bar_link_button.h"
#include "settings/views/bar_push_button.h"

namespace glimra {

UpdateBar::UpdateBar(Appearance* appearance, Announcer* announcer, QWidget* parent)
    : HangingBar(appearance, parent),
      m_announcer(announcer),
      m_message(new BarHeading(message())),
      m_notes(new BarLinkButton(QStringLiteral("See what's new"), BarLinkButton::Underline::always, kLinkFontSize)),
      m_skip(new BarPushButton(BarPushButton::Look::bordered, QStringLiteral("Skip"))),
      m_update(new BarPushButton(BarPushButton::Look::prominent, QStringLiteral("Update"))) {
    setBarAccessibleGroup(this, QStringLiteral("Update available"));
    auto* text = new QHBoxLayout;
    text->setSpacing(kTextSpacing);
    text->addWidget(m_message, 0, Qt::AlignVCenter);
    row()->addLayout(text);
    addControl(m_notes, text);
    addGap();
    addControl(m_skip);
    addControl(m_update);
    // Matches m_showsNotesLink, which starts false: setShowsNotesLink returns early on an equal
    // value, so a first state without notes would otherwise leave the link showing.
    m_notes->setVisible(false);
    connect(m_notes, &QAbstractButton::clicked, this, &UpdateBar::openNotesRequested);
    connect(m_skip, &QAbstractButton::clicked, this, &UpdateBar::skipRequested);
    connect(m_update, &QAbstractButton::clicked, this, &UpdateBar::updateRequested);
}

QString UpdateBar::message() { return QStringLiteral("A new version of Glimra is available."); }

void UpdateBar::setState(const UpdateBarState& state) { setShowsNotesLink(state.showsNotesLink()); }

void UpdateBar::setShowsNotesLink(bool shows) {
    if (shows == m_showsNotesLink) return;
    m_showsNotesLink = shows;
    m_notes->setVisible(shows);
}

void UpdateBar::setFocusedTool(std::optional<HoverTool> tool) {
    if (tool == m_focused) return;
    // Stored before any focus is cleared: clearing sends FocusOut, and an updateSelection run from
    // eventFilter must already see the new stop.
    m_focused = tool;
    // One focus at a time: the window's keyboard walk takes it from the bar's own.
    if (tool) {
        for (BarControl* control : controls()) {
            if (control->hasFocus()) control->clearFocus();
        }
    }
    updateSelection();
    QWidget::update();
}

std::optional<HoverTool> UpdateBar::stopOf(const BarControl* control) const {
    if (control == m_notes) return HoverTool::updateBarNotesLink;
    if (control == m_skip) return HoverTool::updateBarSkip;
    if (control == m_update) return HoverTool::updateBarUpdate;
    return std::nullopt;
}

std::optional<HoverTool> UpdateBar::keyFocus() const {
    for (const BarControl* control : controls()) {
        if (control->hasFocus()) return stopOf(control);
    }
    return std::nullopt;
}

BarControl* UpdateBar::defaultButton() const { return m_update; }

// The walk's stop draws the ring on every control; the bar's own focus too,
// as the desktop draws it round any focused control.
bool UpdateBar::showsRing(const BarControl* control) const {
    // m_focused is tested first because two empty optionals compare equal: with no stop set, a
    // control unknown to stopOf would otherwise get a ring.
    return (m_focused && m_focused == stopOf(control)) || control->hasFocus();
}

void UpdateBar::updateSelection() {
    const std::optional<HoverTool> key = keyFocus();
    m_notes->setSelected(m_focused == HoverTool::updateBarNotesLink);
    m_skip->setSelected(m_focused == HoverTool::updateBarSkip);
    // The default button is also selected under Qt's own focus; the other two are selected only by
    // the walk's stop.
    m_update->setSelected(m_focused == HoverTool::updateBarUpdate || key == HoverTool::updateBarUpdate);
}

bool UpdateBar::eventFilter(QObject* watched, QEvent* event) {
    // Qt has already moved the focus when it sends these events, so keyFocus reads the new holder.
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) updateSelection();
    return HangingBar::eventFilter(watched, event);
}

void UpdateBar::showEvent(QShowEvent* event) {
    HangingBar::showEvent(event);
    // The window coming back from being minimised is no new offer.
    if (event->spontaneous()) return;
    // Heard at once, in place of anything still waiting to be said.
    Announcer& announcer = m_announcer ? *m_announcer : sharedAnnouncer();
    announcer.announce(message(), true);
}

void bindUpdateBar(UpdateBar& bar, Updates& updates) {
    // barChanged tells only of later changes, so the present state is read once here. Each
    // connection below has the other object as its context and ends when either is destroyed, so
    // the captured references are not used after that.
    bar.setState(updates.bar());
    QObject::connect(&updates, &Updates::barChanged, &bar, [&bar, &updates] { bar.setState(updates.bar()); });
    QObject::connect(&bar, &UpdateBar::openNotesRequested, &updates, [&updates] { updates.openNotes(); });
    QObject::connect(&bar, &UpdateBar::skipRequested, &updates, [&updates] { updates.skip(); });
    QObject::connect(&bar, &UpdateBar::updateRequested, &updates, [&updates] { updates.update(); });
}

}  // namespace glimra
