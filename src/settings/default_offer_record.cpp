/*
 * Keeps one record per photo format in a single JSON preference, with a separate launch counter
 * beside it. Each recorded answer goes through updateRecord, which loads the map, changes one
 * entry and writes the whole map back. A format without a readable entry gets the default record,
 * whose zero ignores and missing session do not hold back an offer. offerBarDecision weighs these
 * same fields, so the counts written here decide whether the bar returns.
 */
#include "settings/default_offer_record.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <limits>

#include "platform/defaults_store.h"
#include "platform/preferences.h"
#include "settings/default_offer_facts.h"

namespace glimra {

namespace {

const QString kIgnores = QStringLiteral("ignores");
const QString kLastOfferedSession = QStringLiteral("lastOfferedSession");
const QString kMadeDefault = QStringLiteral("madeDefault");
// Left by an older offer scheme; dropped at every launch.
const QStringList kRetiredOfferKeys{QStringLiteral("defaultSetByUs"), QStringLiteral("defaultBarDismissals"),
                                    QStringLiteral("defaultBarLaunchesSinceDismissal")};

constexpr qint64 kLargest = std::numeric_limits<qint64>::max();

// Stays at the largest 64-bit value, since signed overflow would be undefined.
qint64 plusOne(qint64 value) { return value == kLargest ? kLargest : value + 1; }

// A JSON number that is a whole number within 64 bits.
std::optional<qint64> integerOf(const QJsonValue& value) {
    if (!value.isDouble()) return std::nullopt;
    // toInteger gives back its argument when the number is not whole or does not fit, so two
    // different fallbacks expose that: 2.5 reads as 0 and then as 1 and is refused, while 7 reads
    // as 7 both times.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    if (a != b) return std::nullopt;
    return a;
}

std::optional<DefaultOfferRecord> decodeRecord(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto ignores = integerOf(object.value(kIgnores));
    const QJsonValue madeDefault = object.value(kMadeDefault);
    if (!ignores || !madeDefault.isBool()) return std::nullopt;
    DefaultOfferRecord record;
    record.ignores = *ignores;
    record.madeDefault = madeDefault.toBool();
    const QJsonValue last = object.value(kLastOfferedSession);
    // An absent or null session is valid and means none was recorded, but one that is no whole
    // number rejects the entire entry.
    if (!last.isUndefined() && !last.isNull()) {
        const auto session = integerOf(last);
        if (!session) return std::nullopt;
        record.lastOfferedSession = *session;
    }
    return record;
}

QJsonObject encodeRecord(const DefaultOfferRecord& record) {
    QJsonObject object{{kIgnores, record.ignores}, {kMadeDefault, record.madeDefault}};
    if (record.lastOfferedSession) object.insert(kLastOfferedSession, *record.lastOfferedSession);
    return object;
}

template <typename Change>
void updateRecord(DefaultOfferFormat format, Preferences& preferences, Change change) {
    QMap<QString, DefaultOfferRecord> records = loadOfferRecords(preferences);
    const QString key = rawValue(format);
    DefaultOfferRecord record = records.value(key);
    change(record);
    records.insert(key, record);
    preferences.set(prefs::defaultOfferRecords, encodeOfferRecords(records));
}

}  // namespace

QByteArray encodeOfferRecords(const QMap<QString, DefaultOfferRecord>& records) {
    QJsonObject map;
    for (auto it = records.cbegin(); it != records.cend(); ++it) map.insert(it.key(), encodeRecord(it.value()));
    return QJsonDocument(map).toJson(QJsonDocument::Compact);
}

QMap<QString, DefaultOfferRecord> decodeOfferRecords(const QByteArray& stored) {
    QMap<QString, DefaultOfferRecord> records;
    const QJsonDocument document = QJsonDocument::fromJson(stored);
    if (!document.isObject()) return records;
    const QJsonObject map = document.object();
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        if (const auto record = decodeRecord(it.value())) records.insert(it.key(), *record);
    }
    return records;
}

QMap<QString, DefaultOfferRecord> loadOfferRecords(const Preferences& preferences) {
    const auto data = preferences.stored(prefs::defaultOfferRecords);
    return data ? decodeOfferRecords(*data) : QMap<QString, DefaultOfferRecord>();
}

DefaultOfferRecord offerRecord(DefaultOfferFormat format, const Preferences& preferences) {
    return loadOfferRecords(preferences).value(rawValue(format));
}

void recordOfferShown(DefaultOfferFormat format, Preferences& preferences, qint64 session) {
    updateRecord(format, preferences, [session](DefaultOfferRecord& record) {
        // The showing itself is counted, so a bar left unanswered still adds up: two showings take
        // ignores from 0 to 2, where offerBarDecision answers declined.
        record.ignores = plusOne(record.ignores);
        record.lastOfferedSession = session;
    });
}

void recordOfferAccepted(DefaultOfferFormat format, Preferences& preferences) {
    updateRecord(format, preferences, [](DefaultOfferRecord& record) {
        // Takes back the count that the accepted showing added: shown once and then accepted goes
        // 0, 1, 0. It is madeDefault that ends the offers, since offerBarDecision tests it before
        // the ignores.
        record.ignores = record.ignores > 0 ? record.ignores - 1 : 0;
        record.madeDefault = true;
    });
}

void recordOfferNeverAgain(DefaultOfferFormat format, Preferences& preferences) {
    // Lifts a count of 0 or 1 to 2 and leaves a higher one alone; the last session is not touched.
    updateRecord(format, preferences,
                 [](DefaultOfferRecord& record) { record.ignores = std::max(record.ignores, kOfferIgnoresForGood); });
}

qint64 defaultOfferSession(const Preferences& preferences) {
    return std::max<qint64>(preferences.value(prefs::defaultOfferSession), 1);
}

void countDefaultOfferSession(Preferences& preferences) {
    // Raises the stored value, not the clamped one from defaultOfferSession: a stored 0 becomes 1,
    // where the clamped reading would make it 2.
    preferences.set(prefs::defaultOfferSession, plusOne(preferences.value(prefs::defaultOfferSession)));
    for (const QString& key : kRetiredOfferKeys) preferences.store().remove(key);
}

}  // namespace glimra
