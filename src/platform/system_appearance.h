#pragma once
// Feeds an Appearance from the desktop: the XDG portal where one runs, the
// application palette's lightness for dark mode when the portal has no answer,
// and GLIMRA_* environment variables that win over both (for tests, screenshots
// and users whose desktop offers no such setting, such as reduced transparency).
// The program's instance also leads the application palette, so that what Qt
// draws itself follows a dark or light setting the desktop's palette lacks.

#include "platform/appearance_portal.h"
#include "platform/appearance.h"

#include <QPalette>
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

// The application palette of an appearance: what Qt draws itself (menus, line
// edits, the file dialog, tooltips, scroll bars) in the dark or light look.
// The accent (highlight) is the desktop's, given.
QPalette appearancePalette(bool dark, const QColor& highlight);

class SystemAppearance : public QObject {
    Q_OBJECT
public:
    // Whether the application palette follows the resolved dark trait: the
    // program's one instance leads it, so that a dark setting the palette does
    // not carry (the portal's, an override) darkens menus and fields too.
    enum class Palette { left, led };

    // Keeps target up to date until this object goes. Must live on the GUI thread.
    SystemAppearance(Appearance& target, QDBusConnection bus, AppearanceOverrides overrides,
                     QObject* parent = nullptr, Palette palette = Palette::left);
    ~SystemAppearance() override;

    // Without the portal until followPortal() gives it a bus.
    SystemAppearance(Appearance& target, AppearanceOverrides overrides, QObject* parent = nullptr,
                     Palette palette = Palette::left);

    // The portal followed; only after a bus was given.
    AppearancePortal& portal() { return *m_portal; }
    // Follows the portal on this bus from now on (the bus came later than the
    // first window).
    void followPortal(QDBusConnection bus);
    // The palette in force is one this object set, not the desktop's.
    bool setsPalette() const { return m_setPalette.has_value(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void readDesktopPalette();
    void restoreDesktopPalette();
    void leadPalette(bool dark);
    void setApplicationPalette(const QPalette& palette);

    Appearance& m_target;
    std::unique_ptr<AppearancePortal> m_portal;
    AppearanceOverrides m_overrides;
    Palette m_palette;
    // The desktop's own palette, read while it was in force, and whether it
    // is dark.
    QPalette m_desktopPalette;
    bool m_desktopDark = false;
    // The palette set here, while it is in force.
    std::optional<QPalette> m_setPalette;
    bool m_applying = false;
};

// The application palette counts as dark when its window colour is.
bool applicationPaletteIsDark();

}  // namespace glimra
