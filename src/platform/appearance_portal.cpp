/*
 * Keeps a small table of desktop settings fetched over D-Bus and works out dark mode, contrast and
 * motion from it on demand. The constructor subscribes to changes and then sends one asynchronous
 * ReadAll; both sources pass through applySetting, which stores the raw values in m_settings.
 * Nothing is interpreted until values() runs, so the order in which different keys arrive has no
 * effect on which of them wins.
 */
#include "platform/appearance_portal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace glimra {

namespace {

using SettingsByNamespace = QMap<QString, QVariantMap>;

const QString kAppearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kGnomeAccessibility = QStringLiteral("org.gnome.desktop.a11y.interface");
const QString kKdeGlobals = QStringLiteral("org.kde.kdeglobals.KDE");

// Refers to its namespace string instead of copying it, so the strings must be defined above the
// settings that use them.
struct Setting {
    const QString& nameSpace;
    const char* key;
};
const Setting kColourScheme{kAppearanceNamespace, "color-scheme"};
const Setting kContrast{kAppearanceNamespace, "contrast"};
const Setting kReducedMotion{kAppearanceNamespace, "reduced-motion"};
const Setting kGnomeAnimations{kGnomeInterface, "enable-animations"};
const Setting kGnomeHighContrast{kGnomeAccessibility, "high-contrast"};
const Setting kKdeAnimationFactor{kKdeGlobals, "AnimationDurationFactor"};
// Only the settings listed here are stored. A new one has to be added here, and a new namespace
// also to the ReadAll request, or values() finds nothing for it.
const Setting kReadSettings[] = {kColourScheme,    kContrast,          kReducedMotion,
                                 kGnomeAnimations, kGnomeHighContrast, kKdeAnimationFactor};

// The portal's enumerations: 0 is "no preference" everywhere.
constexpr uint kPrefersDark = 1;
constexpr uint kPrefersLight = 2;
constexpr uint kHigherContrast = 1;
constexpr uint kReducedMotionOn = 1;

QString settingId(const QString& nameSpace, const QString& key) { return nameSpace + u' ' + key; }
QString settingId(const Setting& s) { return settingId(s.nameSpace, QString::fromLatin1(s.key)); }

// Older portals wrap values in a second variant.
QVariant unwrapped(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    return value;
}

// A missing key arrives as an invalid QVariant and gives none, not 0, because 0 is a real answer
// that means no preference.
std::optional<uint> enumValue(const QVariant& value) {
    bool ok = false;
    const uint v = value.toUInt(&ok);
    if (!value.isValid() || !ok) return std::nullopt;
    return v;
}

// Checks the type first because toBool() also converts numbers and strings, which would pass for
// an answer here.
std::optional<bool> boolValue(const QVariant& value) {
    if (value.userType() != QMetaType::Bool) return std::nullopt;
    return value.toBool();
}

}  // namespace

AppearancePortal::AppearancePortal(QDBusConnection bus, QObject* parent) : QObject(parent), m_bus(std::move(bus)) {
    qDBusRegisterMetaType<SettingsByNamespace>();
    if (!m_bus.isConnected()) {
        // Without a connection no reply can come, so the question counts as settled at once and
        // changed() is not emitted.
        m_answered = true;
        return;
    }
    // Subscribed before ReadAll is sent, so a change made while the request is under way is not
    // missed. The slot is looked up by its text, so its name and signature must match the header.
    m_bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                  QStringLiteral("SettingChanged"), this,
                  SLOT(onSettingChanged(QDBusMessage)));

    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("ReadAll"));
    call << QStringList{kAppearanceNamespace, kGnomeInterface, kGnomeAccessibility, kKdeGlobals};
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, &AppearancePortal::onReadAll);
}

void AppearancePortal::onReadAll(QDBusPendingCallWatcher* call) {
    call->deleteLater();
    m_answered = true;
    const QDBusPendingReply<SettingsByNamespace> reply = *call;
    if (reply.isValid()) {
        const SettingsByNamespace all = reply.value();
        for (auto ns = all.cbegin(); ns != all.cend(); ++ns) {
            for (auto it = ns.value().cbegin(); it != ns.value().cend(); ++it) {
                // A change signal that came first is newer than this answer.
                const QString id = settingId(ns.key(), it.key());
                if (!m_settings.contains(id)) applySetting(ns.key(), it.key(), it.value());
            }
        }
    }
    // Emitted after an error too, so that listeners learn the wait is over even when no value
    // came.
    emit changed();
}

void AppearancePortal::onSettingChanged(const QDBusMessage& message) {
    const QVariantList args = message.arguments();
    // The namespace, key and value are taken by position; a shorter message is ignored.
    if (args.size() < 3) return;
    if (applySetting(args.at(0).toString(), args.at(1).toString(), args.at(2))) emit changed();
}

// Replaces a stored value without comparing and emits nothing itself, which lets onReadAll signal
// once for a whole batch.
bool AppearancePortal::applySetting(const QString& nameSpace, const QString& key, const QVariant& value) {
    const QString id = settingId(nameSpace, key);
    for (const Setting& s : kReadSettings) {
        if (settingId(s) == id) {
            m_settings.insert(id, unwrapped(value));
            return true;
        }
    }
    return false;
}

PortalAppearance AppearancePortal::values() const {
    PortalAppearance result;
    const auto value = [this](const Setting& s) { return m_settings.value(settingId(s)); };

    // Any other number, 0 included, leaves dark unset, which keeps no preference apart from an
    // explicit light.
    if (const auto scheme = enumValue(value(kColourScheme))) {
        if (*scheme == kPrefersDark) result.dark = true;
        if (*scheme == kPrefersLight) result.dark = false;
    }

    // A standard key that asks for more contrast wins; otherwise the GNOME switch decides, and a
    // plain 0 counts as false only without it. So contrast 0 with high-contrast true gives true, 0
    // alone gives false, and neither key leaves the trait unset.
    if (const auto contrast = enumValue(value(kContrast)); contrast && *contrast == kHigherContrast) {
        result.increasedContrast = true;
    } else if (const auto high = boolValue(value(kGnomeHighContrast))) {
        result.increasedContrast = *high;
    } else if (contrast) {
        result.increasedContrast = false;
    }

    if (const auto motion = enumValue(value(kReducedMotion)); motion && *motion == kReducedMotionOn) {
        result.reduceMotion = true;
    } else if (const auto animations = boolValue(value(kGnomeAnimations))) {
        // The GNOME key says whether animations run, hence the negation. When it is present, the
        // KDE factor is not consulted.
        result.reduceMotion = !*animations;
    } else if (const QVariant factor = value(kKdeAnimationFactor); factor.isValid()) {
        bool ok = false;
        const double f = factor.toDouble(&ok);
        // A factor of 0 means reduced motion and 0.5 does not; text that is no number leaves the
        // trait unset.
        if (ok) result.reduceMotion = f <= 0.0;
    } else if (motion) {
        result.reduceMotion = false;
    }
    return result;
}

}  // namespace glimra
