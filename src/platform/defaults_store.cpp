// Loading, typed access and atomic saving of the defaults store.

#include "platform/defaults_store.h"

#include "platform/safe_file_calls.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cmath>

namespace glimra {

namespace {

// Holds settings as a map from key to typed value, in memory behind a mutex, and mirrors it to a
// JSON file in which each value carries a type tag. Loading decodes the file once, at
// construction. A write is first brought to a small set of types, then compared with the stored
// value; a real change marks the map dirty, schedules one delayed save and announces the key in
// the store's own thread. Saving copies the map under the lock and writes the copy outside it, so
// readers and writers never wait for the disk.
constexpr int kFormatVersion = 1;
constexpr unsigned kPrivateFileMode = 0600;
// Coalesces bursts of writes (a slider, a window being dragged) into one save.
constexpr int kSaveDelayMs = 200;
// Integers beyond this lose precision as JSON numbers; they are written as text.
constexpr qint64 kMaxExactJsonInteger = (qint64(1) << 53);
// The doubles that convert to a 64-bit integer: [-2^63, 2^63).
constexpr double kSmallestInteger = -9223372036854775808.0;
// The upper bound is exclusive because the largest qint64, 2^63 - 1, has no double of its own: it
// rounds up to 2^63, which no longer fits.
constexpr double kBeyondLargestInteger = 9223372036854775808.0;

enum class Kind { Invalid, Bool, Int, Double, String, Data, Array, Dict };

// Sorts Qt's many numeric and list types into the few kinds the file can hold. A type not listed
// here, an empty QVariant included, is Invalid and can't be stored.
Kind kindOf(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Bool: return Kind::Bool;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: return Kind::Int;
    case QMetaType::Double:
    case QMetaType::Float: return Kind::Double;
    case QMetaType::QString: return Kind::String;
    case QMetaType::QByteArray: return Kind::Data;
    case QMetaType::QVariantList:
    case QMetaType::QStringList: return Kind::Array;
    case QMetaType::QVariantMap: return Kind::Dict;
    default: return Kind::Invalid;
    }
}

// Brings a value into the store's canonical types, or invalid when unsupported.
QVariant normalized(const QVariant& v) {
    switch (kindOf(v)) {
    case Kind::Bool: return QVariant(v.toBool());
    // Every integer width becomes a qint64, so intValue has to look for LongLong alone.
    case Kind::Int: return QVariant(v.toLongLong());
    case Kind::Double: return QVariant(v.toDouble());
    case Kind::String: return QVariant(v.toString());
    case Kind::Data: return QVariant(v.toByteArray());
    case Kind::Array: {
        QVariantList out;
        for (const QVariant& item : v.toList()) {
            QVariant n = normalized(item);
            // One unsupported item makes the whole list invalid, however deep it sits, so a list
            // is never stored with items silently left out.
            if (!n.isValid()) return {};
            out.append(n);
        }
        // A QStringList leaves here as a QVariantList too, which is the only list type arrayValue
        // accepts.
        return out;
    }
    case Kind::Dict: {
        QVariantMap out;
        const QVariantMap in = v.toMap();
        for (auto it = in.begin(); it != in.end(); ++it) {
            QVariant n = normalized(it.value());
            if (!n.isValid()) return {};
            out.insert(it.key(), n);
        }
        return out;
    }
    case Kind::Invalid: break;
    }
    return {};
}

// Writes a value as a pair of tag and content, so 42 becomes ["int",42]. Plain JSON would not tell
// the integer 2 from the double 2.0, or bytes from text. A new kind needs a branch here, in
// decode, in kindOf and in normalized.
QJsonValue encode(const QVariant& v) {
    QJsonArray tagged;
    switch (kindOf(v)) {
    case Kind::Bool: tagged = {QStringLiteral("bool"), v.toBool()}; break;
    case Kind::Int: {
        const qint64 i = v.toLongLong();
        // 2^53 is 9007199254740992: that value is still written as a number, while
        // 9007199254740993 would round to its neighbour as a double and is written as text
        // instead.
        if (i > kMaxExactJsonInteger || i < -kMaxExactJsonInteger)
            tagged = {QStringLiteral("int"), QString::number(i)};
        else
            tagged = {QStringLiteral("int"), double(i)};
        break;
    }
    case Kind::Double: {
        const double d = v.toDouble();
        // JSON has no infinities or NaN; keep them as text.
        if (std::isfinite(d))
            tagged = {QStringLiteral("double"), d};
        else
            tagged = {QStringLiteral("double"), QString::number(d)};
        break;
    }
    case Kind::String: tagged = {QStringLiteral("string"), v.toString()}; break;
    case Kind::Data:
        tagged = {QStringLiteral("data"), QString::fromLatin1(v.toByteArray().toBase64())};
        break;
    case Kind::Array: {
        QJsonArray items;
        for (const QVariant& item : v.toList()) items.append(encode(item));
        tagged = {QStringLiteral("array"), items};
        break;
    }
    case Kind::Dict: {
        QJsonObject members;
        const QVariantMap map = v.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) members.insert(it.key(), encode(it.value()));
        tagged = {QStringLiteral("dict"), members};
        break;
    }
    // A null is not a tagged pair, so decode refuses it and the key is absent after the next load.
    case Kind::Invalid: return QJsonValue();
    }
    return tagged;
}

// Gives false when the value is not a well-formed tagged value.
bool decode(const QJsonValue& json, QVariant& out) {
    if (!json.isArray()) return false;
    const QJsonArray tagged = json.toArray();
    // Exactly two elements with a text tag first; the branches below then require the content's
    // JSON type to fit the tag.
    if (tagged.size() != 2 || !tagged.at(0).isString()) return false;
    const QString tag = tagged.at(0).toString();
    const QJsonValue v = tagged.at(1);
    if (tag == QLatin1String("bool") && v.isBool()) {
        out = v.toBool();
    } else if (tag == QLatin1String("int") && v.isDouble()) {
        // A number no 64-bit integer holds (1e300, written by hand or by
        // another program) is no integer: converting it would be undefined.
        const double d = v.toDouble();
        if (!(d >= kSmallestInteger && d < kBeyondLargestInteger)) return false;
        // A fraction is cut off toward zero here: ["int",5.9] reads as 5.
        out = qint64(d);
    } else if (tag == QLatin1String("int") && v.isString()) {
        bool ok = false;
        const qint64 i = v.toString().toLongLong(&ok);
        if (!ok) return false;
        out = i;
    } else if (tag == QLatin1String("double") && v.isDouble()) {
        out = v.toDouble();
    } else if (tag == QLatin1String("double") && v.isString()) {
        bool ok = false;
        // Also reads back the "inf", "-inf" and "nan" that encode writes for doubles JSON can't
        // express.
        const double d = v.toString().toDouble(&ok);
        if (!ok) return false;
        out = d;
    } else if (tag == QLatin1String("string") && v.isString()) {
        out = v.toString();
    } else if (tag == QLatin1String("data") && v.isString()) {
        // Characters outside the base64 alphabet are skipped by this call, not reported, so
        // damaged text gives different bytes and no failure.
        out = QByteArray::fromBase64(v.toString().toLatin1());
    } else if (tag == QLatin1String("array") && v.isArray()) {
        QVariantList items;
        for (const QJsonValue& item : v.toArray()) {
            QVariant d;
            // One bad item refuses the whole array, as one bad member does a dict below. At the
            // top level decodeDefaultsFile then drops just that key.
            if (!decode(item, d)) return false;
            items.append(d);
        }
        out = items;
    } else if (tag == QLatin1String("dict") && v.isObject()) {
        QVariantMap members;
        const QJsonObject obj = v.toObject();
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            QVariant d;
            if (!decode(it.value(), d)) return false;
            members.insert(it.key(), d);
        }
        out = members;
    } else {
        return false;
    }
    return true;
}

}  // namespace

QByteArray encodeDefaultsFile(const QVariantMap& values) {
    QJsonObject encoded;
    for (auto it = values.begin(); it != values.end(); ++it) encoded.insert(it.key(), encode(it.value()));
    QJsonObject root;
    root.insert(QStringLiteral("format"), kFormatVersion);
    root.insert(QStringLiteral("values"), encoded);
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// Gives none only when the file as a whole can't be used: a parse error, a root that is no object,
// another format or no values object. A single unreadable value is left out and the others are
// kept.
std::optional<QVariantMap> decodeDefaultsFile(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
    const QJsonObject root = doc.object();
    const QJsonValue values = root.value(QStringLiteral("values"));
    // A missing or non-numeric format reads as 0, which is not kFormatVersion, so such a file is
    // refused as well.
    if (root.value(QStringLiteral("format")).toInt() != kFormatVersion || !values.isObject()) return std::nullopt;
    QVariantMap decoded;
    const QJsonObject obj = values.toObject();
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        QVariant v;
        if (decode(it.value(), v)) decoded.insert(it.key(), v);
    }
    return decoded;
}

DefaultsStore::DefaultsStore(QString filePath, QObject* parent)
    : QObject(parent), m_filePath(std::move(filePath)) {
    load();
}

// Saves what the delayed save has not written yet. The timer and the queued calls have this object
// as their context, so none of them runs after it is gone.
DefaultsStore::~DefaultsStore() { synchronize(); }

// Runs in the constructor, before another thread can know the store, and so touches m_values
// without the lock. It leaves m_dirty alone: loading by itself causes no save.
void DefaultsStore::load() {
    // What a save cut short left beside the file.
    removeStaleReplacements(m_filePath, QDateTime::currentDateTime());
    QFile file(m_filePath);
    // No file yet is the normal first start: the store stays empty and nothing is set aside.
    if (!file.exists()) return;
    std::optional<QVariantMap> values;
    if (file.open(QIODevice::ReadOnly)) {
        values = decodeDefaultsFile(file.readAll());
        file.close();
    }
    if (values) {
        m_values = std::move(*values);
    } else {
        // Keep the damaged file for the user instead of overwriting it.
        const QString aside = m_filePath + QStringLiteral(".corrupt-") +
                              QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QFile::rename(m_filePath, aside);
        m_values.clear();
    }
}

// The typed getters give none for a missing key and for a value of another type alike. Nothing is
// coerced here: a stored integer 1 is not a bool.
std::optional<bool> DefaultsStore::boolValue(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::Bool) return std::nullopt;
    return v.toBool();
}

std::optional<qint64> DefaultsStore::intValue(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() == QMetaType::LongLong) return v.toLongLong();
    if (v.typeId() == QMetaType::Double) {
        const double d = v.toDouble();
        // A stored double is accepted and cut toward zero, 3.7 giving 3. The bounds lie just
        // inside the qint64 range, since converting a double beyond it is undefined.
        if (std::isfinite(d) && d >= -9.2e18 && d <= 9.2e18) return qint64(d);
    }
    return std::nullopt;
}

std::optional<double> DefaultsStore::doubleValue(const QString& key) const {
    const QVariant v = object(key);
    // Integers are accepted too, so a setting written as 2 still reads as 2.0; beyond 2^53 the
    // result may be rounded.
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong) return v.toDouble();
    return std::nullopt;
}

std::optional<QString> DefaultsStore::stringValue(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QString) return std::nullopt;
    return v.toString();
}

std::optional<QByteArray> DefaultsStore::dataValue(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QByteArray) return std::nullopt;
    return v.toByteArray();
}

std::optional<QVariantList> DefaultsStore::arrayValue(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QVariantList) return std::nullopt;
    return v.toList();
}

std::optional<QVariantMap> DefaultsStore::dictionaryValue(const QString& key) const {
    const QVariant v = object(key);
    if (v.typeId() != QMetaType::QVariantMap) return std::nullopt;
    return v.toMap();
}

QVariant DefaultsStore::object(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    // Returns a copy, so the caller can use it after the lock is released. A missing key gives an
    // invalid QVariant, whose type matches none of the typed getters.
    return m_values.value(key);
}

bool DefaultsStore::contains(const QString& key) const {
    QMutexLocker lock(&m_mutex);
    return m_values.contains(key);
}

QStringList DefaultsStore::keys() const {
    QMutexLocker lock(&m_mutex);
    return m_values.keys();
}

QVariantMap DefaultsStore::dictionaryRepresentation() const {
    QMutexLocker lock(&m_mutex);
    return m_values;
}

void DefaultsStore::setValue(const QString& key, const QVariant& value) {
    const QVariant n = normalized(value);
    if (!n.isValid()) {
        // An unsupported or empty value erases the key. This happens before the lock below is
        // taken, because remove takes the same mutex.
        remove(key);
        return;
    }
    {
        QMutexLocker lock(&m_mutex);
        auto it = m_values.find(key);
        // QVariant compares numbers across types, so integer 1 equals double 1.0; the type test
        // makes replacing one by the other count as a change. Writing the same value again neither
        // saves nor signals.
        if (it != m_values.end() && it.value() == n && it.value().typeId() == n.typeId()) return;
        m_values.insert(key, n);
        m_dirty = true;
    }
    // Called after the lock's block has ended: scheduleSave takes the same mutex, and a slot on
    // valueChanged may read the store.
    changed(key);
}

void DefaultsStore::remove(const QString& key) {
    {
        QMutexLocker lock(&m_mutex);
        if (m_values.remove(key) == 0) return;
        m_dirty = true;
    }
    changed(key);
}

void DefaultsStore::changed(const QString& key) {
    scheduleSave();
    if (QThread::currentThread() == thread()) {
        emit valueChanged(key);
    } else {
        // From another thread the signal is queued to the store's thread, so slots may run after
        // the value has changed again; they get the key only and should read the current value.
        QMetaObject::invokeMethod(this, [this, key] { emit valueChanged(key); }, Qt::QueuedConnection);
    }
}

void DefaultsStore::scheduleSave() {
    {
        QMutexLocker lock(&m_mutex);
        // The first change of a burst starts the delay and later ones don't restart it, so a long
        // drag is still saved about every 200 ms, not only when it ends.
        if (m_saveScheduled) return;
        m_saveScheduled = true;
    }
    // The timer has to start in the store's thread, whose event loop fires it; the calling thread
    // may have no event loop.
    QMetaObject::invokeMethod(
        this, [this] { QTimer::singleShot(kSaveDelayMs, this, [this] { synchronize(); }); },
        Qt::QueuedConnection);
}

bool DefaultsStore::synchronize() {
    QVariantMap values;
    {
        QMutexLocker lock(&m_mutex);
        // Cleared together with m_dirty, before writing: a change that arrives during the write
        // marks the map dirty again and schedules a save of its own. A timer left over from before
        // an explicit call finds nothing dirty and returns.
        m_saveScheduled = false;
        if (!m_dirty) return true;
        values = m_values;
        m_dirty = false;
    }
    const QByteArray encoded = encodeDefaultsFile(values);

    const QFileInfo info(m_filePath);
    bool ok = QDir().mkpath(info.absolutePath());
    if (ok) {
        // Remembered folders and window lists are nobody else's business.
        ok = replaceFileContents(m_filePath, encoded, kPrivateFileMode) == 0;
    }
    if (!ok) {
        QMutexLocker lock(&m_mutex);
        m_dirty = true;  // try again on the next change or flush
    }
    return ok;
}

QString defaultsDirectory() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as the XDG base directory specification asks;
    // otherwise the folder would depend on the working directory. With /data/cfg the result is
    // /data/cfg/Glimra.
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/Glimra");
}

DefaultsStore& sharedDefaults() {
    // Built once, on first use from whichever thread comes first, and never deleted, so its
    // destructor does not make the last save; the aboutToQuit connection does.
    static DefaultsStore* store = [] {
        auto* s = new DefaultsStore(defaultsDirectory() + QStringLiteral("/settings.json"));
        if (auto* app = QCoreApplication::instance()) {
            // The delayed save and queued signals need a thread with a running event loop. Only
            // the thread an object lives in may move it away, which holds here because this thread
            // has just created it.
            if (s->thread() != app->thread()) s->moveToThread(app->thread());
            QObject::connect(app, &QCoreApplication::aboutToQuit, s, [s] { s->synchronize(); });
        }
        return s;
    }();
    return *store;
}

// The domain becomes a file name: "fonts" opens fonts.json in the defaults folder. A slash or a
// leading dot is refused, so a name such as "../x" can't lead out of that folder.
std::unique_ptr<DefaultsStore> openDefaultsSuite(const QString& domain) {
    if (domain.isEmpty() || domain.contains(QLatin1Char('/')) || domain.startsWith(QLatin1Char('.')))
        return nullptr;
    const QString path = defaultsDirectory() + QLatin1Char('/') + domain + QStringLiteral(".json");
    // A suite is opened only when its file exists; a misspelled domain gives null instead of an
    // empty store.
    if (!QFileInfo::exists(path)) return nullptr;
    return std::make_unique<DefaultsStore>(path);
}

}  // namespace glimra
