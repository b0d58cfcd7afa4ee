#pragma once
// Feeds an Appearance from the desktop: the XDG portal where one runs, the
// application palette's lightness for dark mode when the portal has no answer,
// and GLIMRA_* environment variables that win over both (for tests, screenshots
// and users whose desktop offers no such setting, such as reduced transparency).

#include "platform/appearance_portal.h"
#include "platform/appearance.h"

#include <QProcessEnvironment>

#include <memory>

#include <optional>

namespace glimra {

// Environment overrides; each is "1"/"true"/"on" or "0"/"false"/"off", and
// GLIMRA_APPEARANCE is "dark" or "light". Anything else counts as unset.
struct AppearanceOverrides {
    std::optional<bool> dark;
    std::optional<bool> increasedContrast;
    std::optional<bool> reduceTransparency;
    std::optional<bool> reduceMotion;

    static AppearanceOverrides fromEnvironment(const QProcessEnvironment& environment);
};

// Overrides first, then the portal, then the palette (dark only); off otherwise.
AppearanceTraits resolveAppearance(const AppearanceOverrides& overrides, const PortalAppearance& portal,
                                   bool paletteIsDark);

class SystemAppearance : public QObject {
    Q_OBJECT
public:
    // Keeps target up to date until this object goes. Must live on the GUI thread.
    SystemAppearance(Appearance& target, QDBusConnection bus, AppearanceOverrides overrides,
                     QObject* parent = nullptr);

    // Without the portal until followPortal() gives it a bus.
    SystemAppearance(Appearance& target, AppearanceOverrides overrides, QObject* parent = nullptr);

    // The portal followed; only after a bus was given.
    AppearancePortal& portal() { return *m_portal; }
    // Follows the portal on this bus from now on (the bus came later than the
    // first window).
    void followPortal(QDBusConnection bus);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    Appearance& m_target;
    std::unique_ptr<AppearancePortal> m_portal;
    AppearanceOverrides m_overrides;
};

// The application palette counts as dark when its window colour is.
bool applicationPaletteIsDark();

}  // namespace glimra
