#pragma once
// The user's display preferences that change how the program draws and moves:
// dark mode, increased contrast, reduced transparency and reduced motion.
// Glass surfaces repaint on every change; zoom, fades and the mascot read
// reduceMotion before they animate.

#include <QObject>

namespace glimra {

struct AppearanceTraits {
    bool dark = false;
    bool increasedContrast = false;
    bool reduceTransparency = false;
    bool reduceMotion = false;

    friend bool operator==(const AppearanceTraits&, const AppearanceTraits&) = default;
};

// An observable holder of the traits. A plain instance is the fake that tests
// give to views; sharedAppearance() is the one the desktop feeds.
class Appearance : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast NOTIFY increasedContrastChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency NOTIFY reduceTransparencyChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion NOTIFY reduceMotionChanged)
public:
    explicit Appearance(QObject* parent = nullptr) : QObject(parent) {}
    explicit Appearance(AppearanceTraits traits, QObject* parent = nullptr)
        : QObject(parent), m_traits(traits) {}

    AppearanceTraits traits() const { return m_traits; }
    bool dark() const { return m_traits.dark; }
    bool increasedContrast() const { return m_traits.increasedContrast; }
    bool reduceTransparency() const { return m_traits.reduceTransparency; }
    bool reduceMotion() const { return m_traits.reduceMotion; }

    // Emits the signal of each trait that changed, then changed() once.
    void setTraits(const AppearanceTraits& traits);

signals:
    void darkChanged(bool dark);
    void increasedContrastChanged(bool increased);
    void reduceTransparencyChanged(bool reduce);
    void reduceMotionChanged(bool reduce);
    void changed();

private:
    AppearanceTraits m_traits;
};

// The desktop's preferences (see SystemAppearance), made on first use on the GUI
// thread and kept for the life of the application.
Appearance& sharedAppearance();

}  // namespace glimra
