/*
 * Keeps one connection from the current Appearance's change signal to the owner widget's repaint.
 */
#include "ui/shared/appearance_follower.h"

#include <QWidget>

namespace glimra {

AppearanceFollower::AppearanceFollower(QWidget* owner) : m_owner(owner) { setAppearance(&sharedAppearance()); }

// The connection hangs on the owner, not on the follower, so it could outlive the follower unless
// cut here.
AppearanceFollower::~AppearanceFollower() { QObject::disconnect(m_connection); }

void AppearanceFollower::setAppearance(Appearance* appearance) {
    QObject::disconnect(m_connection);
    m_appearance = appearance;
    // Null is allowed: the owner then follows nothing and traits() returns the defaults.
    if (appearance) {
        QWidget* owner = m_owner;
        m_connection = QObject::connect(appearance, &Appearance::changed, owner, [owner] { owner->update(); });
    }
    m_owner->update();
}

Appearance* AppearanceFollower::appearance() const { return m_appearance; }

AppearanceTraits AppearanceFollower::traits() const { return m_appearance ? m_appearance->traits() : AppearanceTraits{}; }

}  // namespace glimra
