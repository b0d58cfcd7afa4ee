#pragma once
// What the program remembers per photo format about its offers to become the
// default viewer: how often the offer was shown or declined, the launch it was
// last shown in, and whether the user accepted once. Stored as one JSON object
// keyed by the format words; other keys found there are kept.

#include <QMap>
#include <QString>

#include <optional>

#include "settings/default_offer_format.h"

namespace glimra {

class Preferences;

struct DefaultOfferRecord {
    qint64 ignores = 0;
    std::optional<qint64> lastOfferedSession;
    bool madeDefault = false;

    bool operator==(const DefaultOfferRecord&) const = default;
};

// Every readable record, by key. Each entry is decoded on its own: an entry that
// lacks a field or holds the wrong type is left out and the others stay, so one
// damaged entry never erases the answers given for other formats.
QMap<QString, DefaultOfferRecord> loadOfferRecords(const Preferences& preferences);
// The stored form of the records, and the records read from it as above.
QByteArray encodeOfferRecords(const QMap<QString, DefaultOfferRecord>& records);
QMap<QString, DefaultOfferRecord> decodeOfferRecords(const QByteArray& stored);

// The format's record, or the never-stored one.
DefaultOfferRecord offerRecord(DefaultOfferFormat format, const Preferences& preferences);

// One more showing, in the given launch.
void recordOfferShown(DefaultOfferFormat format, Preferences& preferences, qint64 session);
// One ignore less (not below 0), and made default.
void recordOfferAccepted(DefaultOfferFormat format, Preferences& preferences);
// At least two ignores: never offered again.
void recordOfferNeverAgain(DefaultOfferFormat format, Preferences& preferences);

// The launch count, read as at least 1.
qint64 defaultOfferSession(const Preferences& preferences);
// Once per launch: the launch count goes up by one, and the keys of an older
// offer scheme are removed.
void countDefaultOfferSession(Preferences& preferences);

}  // namespace glimra
