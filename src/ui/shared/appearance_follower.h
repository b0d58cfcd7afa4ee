#pragma once
// Ties a widget to an Appearance: the widget repaints whenever a trait changes.
// Widgets start on the shared (desktop) appearance; tests hand in their own.

#include "platform/appearance.h"

#include <QMetaObject>
#include <QPointer>

class QWidget;

namespace glimra {

class AppearanceFollower {
public:
    explicit AppearanceFollower(QWidget* owner);
    ~AppearanceFollower();
    AppearanceFollower(const AppearanceFollower&) = delete;
    AppearanceFollower& operator=(const AppearanceFollower&) = delete;

    void setAppearance(Appearance* appearance);
    Appearance* appearance() const;
    // The traits in force; the default ones when the appearance is gone.
    AppearanceTraits traits() const;

private:
    QWidget* m_owner;
    QPointer<Appearance> m_appearance;
    QMetaObject::Connection m_connection;
};

}  // namespace glimra
