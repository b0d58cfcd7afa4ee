/*
 * Carries typed preferences to and from the untyped store. A read picks the store's getter by the
 * preference's type; its accept rule, if it has one, may then change or refuse the value, and a
 * refused one counts as absent. Writes go only to the store, and its valueChanged signal, passed
 * on as changed, is what tells listeners.
 */
#include "platform/preferences.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

#include "platform/defaults_store.h"

namespace glimra {

namespace prefs {

std::function<std::optional<QString>(const QString&)> oneOf(QStringList allowed) {
    return [allowed = std::move(allowed)](const QString& stored) -> std::optional<QString> {
        if (!allowed.contains(stored)) return std::nullopt;
        return stored;
    };
}

// With atLeast(1), a stored 0 is refused rather than raised to 1, so slideshowInterval then reads
// as its fallback, 4.
std::function<std::optional<qint64>(const qint64&)> atLeast(qint64 minimum) {
    return [minimum](const qint64& stored) -> std::optional<qint64> {
        if (stored < minimum) return std::nullopt;
        return stored;
    };
}

std::optional<double> unitInterval(const double& stored) {
    // Clamping alone would let NaN through and turn infinity into 1. A finite 1.7 becomes 1.0.
    if (!std::isfinite(stored)) return std::nullopt;
    return std::clamp(stored, 0.0, 1.0);
}

}  // namespace prefs

Preferences::Preferences(DefaultsStore& store, QObject* parent) : QObject(parent), m_store(store) {
    connect(&store, &DefaultsStore::valueChanged, this, &Preferences::changed);
}

Preferences& Preferences::shared() {
    static Preferences* preferences = [] {
        auto* made = new Preferences(sharedDefaults());
        // The first caller may be on another thread; the move makes the application's thread the
        // owner, where changed is then delivered. Without an application object the façade stays
        // with the thread that made it.
        if (auto* app = QCoreApplication::instance()) made->moveToThread(app->thread());
        return made;
    }();
    return *preferences;
}

void Preferences::write(const QString& key, const QVariant& value) {
    // remove() arrives here as an invalid QVariant, so that value deletes the key.
    if (value.isValid()) {
        m_store.setValue(key, value);
    } else {
        m_store.remove(key);
    }
}

template <>
std::optional<bool> Preferences::read<bool>(const QString& key) const {
    return m_store.boolValue(key);
}
template <>
std::optional<qint64> Preferences::read<qint64>(const QString& key) const {
    return m_store.intValue(key);
}
template <>
std::optional<double> Preferences::read<double>(const QString& key) const {
    return m_store.doubleValue(key);
}
template <>
std::optional<QString> Preferences::read<QString>(const QString& key) const {
    return m_store.stringValue(key);
}
template <>
std::optional<QByteArray> Preferences::read<QByteArray>(const QString& key) const {
    return m_store.dataValue(key);
}
template <>
std::optional<QVariantList> Preferences::read<QVariantList>(const QString& key) const {
    return m_store.arrayValue(key);
}
template <>
std::optional<QVariantMap> Preferences::read<QVariantMap>(const QString& key) const {
    return m_store.dictionaryValue(key);
}
template <>
std::optional<QVariant> Preferences::read<QVariant>(const QString& key) const {
    QVariant value = m_store.object(key);
    if (!value.isValid()) return std::nullopt;
    return value;
}

}  // namespace glimra
