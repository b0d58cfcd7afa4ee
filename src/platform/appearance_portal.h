#pragma once
// Reads the desktop's appearance settings from the XDG desktop portal
// (org.freedesktop.portal.Settings) and follows its change signal. Where the
// standard keys are missing, the GNOME and KDE keys the portal passes on for
// animations and high contrast stand in.

#include <QDBusConnection>
#include <QObject>
#include <QVariant>

#include <optional>

class QDBusPendingCallWatcher;
class QDBusMessage;

namespace glimra {

// What the portal says; none where it has no answer or no preference.
struct PortalAppearance {
    std::optional<bool> dark;
    std::optional<bool> increasedContrast;
    std::optional<bool> reduceMotion;

    friend bool operator==(const PortalAppearance&, const PortalAppearance&) = default;
};

class AppearancePortal : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kService = "org.freedesktop.portal.Desktop";
    static constexpr const char* kPath = "/org/freedesktop/portal/desktop";
    static constexpr const char* kInterface = "org.freedesktop.portal.Settings";

    // Asks the portal at once without blocking; values arrive through changed().
    // A bus without a portal leaves every value unanswered.
    explicit AppearancePortal(QDBusConnection bus, QObject* parent = nullptr);

    PortalAppearance values() const;
    // True once the first answer (or the error) came back.
    bool hasAnswered() const { return m_answered; }

    // One setting as the portal names it; gives true when it is one we read.
    bool applySetting(const QString& nameSpace, const QString& key, const QVariant& value);

signals:
    void changed();

private slots:
    void onSettingChanged(const QDBusMessage& message);

private:
    void onReadAll(QDBusPendingCallWatcher* call);

    QDBusConnection m_bus;
    bool m_answered = false;
    // Raw values by "namespace key"; resolved in values().
    QVariantMap m_settings;
};

}  // namespace glimra
