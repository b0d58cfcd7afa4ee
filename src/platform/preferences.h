#pragma once
// Every preference the program stores, each defined once with its type and the
// value that counts when it is absent, stored with another type or not one of
// its accepted values; and the one façade through which the program reads,
// writes and follows them. Services structs hand the façade in, so tests can
// give a window a store of its own.
//
// Adding a preference is one definition in the list below, for example
//   inline const Preference<bool> myKey{QStringLiteral("myKey"), false};
// with an accept rule when only some stored values count.

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace glimra {

class DefaultsStore;

template <typename T>
struct Preference {
    QString key;
    // What a read gives when nothing acceptable is stored.
    T fallback;
    // What a stored value of the right type counts as: itself, another value (a
    // clamp) or nothing (absent). Empty accepts every value of the type.
    std::function<std::optional<T>(const T& stored)> accept;
};

namespace prefs {

// Accept rules shared by several keys.
// Exactly the listed texts.
std::function<std::optional<QString>(const QString&)> oneOf(QStringList allowed);
// Whole numbers from the minimum on.
std::function<std::optional<qint64>(const qint64&)> atLeast(qint64 minimum);
// Finite numbers, clamped to 0...1.
std::optional<double> unitInterval(const double& stored);

// ---- Viewer and Settings window ----
inline const Preference<QString> mouseWheelMode{QStringLiteral("mouseWheelMode"), QStringLiteral("browse"),
                                                oneOf({QStringLiteral("browse"), QStringLiteral("zoom")})};
inline const Preference<QString> photoTransition{
    QStringLiteral("photoTransition"), QStringLiteral("fadeSlide"),
    oneOf({QStringLiteral("fadeSlide"), QStringLiteral("fade"), QStringLiteral("none")})};
// "replace" writes over the original; anything else saves a copy.
inline const Preference<QString> cropSaveMode{QStringLiteral("cropSaveMode"), QStringLiteral("copy")};
inline const Preference<bool> videoAutoplay{QStringLiteral("videoAutoplay"), true};
inline const Preference<bool> videoStartMuted{QStringLiteral("videoStartMuted"), true};
// The last mute state and volume (0 to 1) the user chose.
inline const Preference<bool> videoMuted{QStringLiteral("videoMuted"), false};
inline const Preference<double> videoVolume{QStringLiteral("videoVolume"), 1.0, unitInterval};
inline const Preference<bool> translucentWindow{QStringLiteral("translucentWindow"), true};
// What shows behind transparent photos.
inline const Preference<QString> transparentBackdrop{QStringLiteral("transparentBackdrop"), QStringLiteral("checker"),
                                                     oneOf({QStringLiteral("checker"), QStringLiteral("none")})};
// Seconds a slide stays.
inline const Preference<qint64> slideshowInterval{QStringLiteral("slideshowInterval"), 4, atLeast(1)};
// A slideshow transition kind's stored word.
inline const Preference<QString> slideshowTransition{
    QStringLiteral("slideshowTransition"), QStringLiteral("fade"),
    oneOf({QStringLiteral("fade"), QStringLiteral("slide"), QStringLiteral("push"), QStringLiteral("zoom"),
           QStringLiteral("wipe"), QStringLiteral("flip"), QStringLiteral("random"), QStringLiteral("none")})};
inline const Preference<bool> slideshowLoop{QStringLiteral("slideshowLoop"), true};
inline const Preference<bool> slideshowShuffle{QStringLiteral("slideshowShuffle"), false};
inline const Preference<bool> infoPanelShown{QStringLiteral("infoPanelShown"), false};

// ---- Stored lists ----
// The recent folders, newest first (media/recent_folders.h reads the entries).
inline const Preference<QVariantList> recentFolders{QStringLiteral("recentFolders"), {}};
inline const Preference<bool> rememberRecentFolders{QStringLiteral("rememberRecentFolders"), true};

// ---- Prompts and offers ----
// The version of the terms the user accepted; 0 while none was.
inline const Preference<qint64> termsAcceptedVersion{QStringLiteral("termsAcceptedVersion"), 0};
// When they were accepted, as the terms prompt stores it.
inline const Preference<QVariant> termsAcceptedDate{QStringLiteral("termsAcceptedDate"), {}};
// The number of launches the default-viewer offer counts.
inline const Preference<qint64> defaultOfferSession{QStringLiteral("defaultOfferSession"), 0};
// The offer's records per format: UTF-8 JSON text (settings/default_offer_record.h).
inline const Preference<QByteArray> defaultOfferRecords{QStringLiteral("defaultOfferRecords"), {}};
// The version the user chose to skip in the update bar.
inline const Preference<QString> updateBarSkippedVersion{QStringLiteral("UpdateBarSkippedVersion"), {}};
// When the updater last checked, in wall-clock seconds since 1970, so its
// schedule spans launches.
inline const Preference<double> updateLastCheckTime{QStringLiteral("updateLastCheckTime"), 0};
// "Don't ask again" of the launch's offer to install the program.
inline const Preference<bool> suppressMovePrompt{QStringLiteral("suppressMovePrompt"), false};

// ---- Windows ----
// The saved list of viewer windows, JSON data (app/window_entry.h reads it).
inline const Preference<QByteArray> windowRestoreList{QStringLiteral("windowRestoreList"), {}};
// Whether a window was restoring its folder when the last run ended.
inline const Preference<bool> restoringWindow{QStringLiteral("restoringWindow"), false};
// The utility windows' frames, "{{x, y}, {width, height}}" (ui/shared/window_placement.h).
inline const Preference<QString> aboutWindowFrame{QStringLiteral("aboutWindowFrame"), {}};
inline const Preference<QString> settingsWindowFrame{QStringLiteral("settingsWindowFrame"), {}};

}  // namespace prefs

class Preferences : public QObject {
    Q_OBJECT
public:
    // Reads and writes through the store, which must outlive the façade.
    explicit Preferences(DefaultsStore& store, QObject* parent = nullptr);

    // The façade over sharedDefaults(), made once on first use.
    static Preferences& shared();

    // The stored value when there is an acceptable one, else the fallback.
    template <typename T>
    T value(const Preference<T>& preference) const {
        return stored(preference).value_or(preference.fallback);
    }
    // The acceptable stored value, if any.
    template <typename T>
    std::optional<T> stored(const Preference<T>& preference) const {
        const std::optional<T> raw = read<T>(preference.key);
        if (!raw || !preference.accept) return raw;
        return preference.accept(*raw);
    }
    template <typename T>
    void set(const Preference<T>& preference, const T& value) {
        if constexpr (std::is_same_v<T, QVariant>) {
            write(preference.key, value);
        } else {
            write(preference.key, QVariant::fromValue(value));
        }
    }
    template <typename T>
    void remove(const Preference<T>& preference) {
        write(preference.key, QVariant());
    }

    // Runs f (in context's thread) after every change of the preference, from
    // anywhere in the program; the connection goes with the context.
    template <typename T, typename F>
    QMetaObject::Connection onChange(const Preference<T>& preference, const QObject* context, F f) {
        return connect(this, &Preferences::changed, context,
                       [key = preference.key, f = std::move(f)](const QString& changedKey) {
                           if (changedKey == key) f();
                       });
    }

    // Keys made at run time (the remembered sort order of each folder) and the
    // one-time migration work on the store itself.
    DefaultsStore& store() const { return m_store; }

signals:
    // Once per changed key, in the thread that owns the façade.
    void changed(const QString& key);

private:
    template <typename T>
    std::optional<T> read(const QString& key) const;
    void write(const QString& key, const QVariant& value);

    DefaultsStore& m_store;
};

template <>
std::optional<bool> Preferences::read<bool>(const QString& key) const;
template <>
std::optional<qint64> Preferences::read<qint64>(const QString& key) const;
template <>
std::optional<double> Preferences::read<double>(const QString& key) const;
template <>
std::optional<QString> Preferences::read<QString>(const QString& key) const;
template <>
std::optional<QByteArray> Preferences::read<QByteArray>(const QString& key) const;
template <>
std::optional<QVariantList> Preferences::read<QVariantList>(const QString& key) const;
template <>
std::optional<QVariantMap> Preferences::read<QVariantMap>(const QString& key) const;
// Any stored value, for keys whose stored form belongs to their reader.
template <>
std::optional<QVariant> Preferences::read<QVariant>(const QString& key) const;

}  // namespace glimra
