#pragma once
// Stored keys owned by the default-app offer and the update checks. They join the
// program's one preferences facade once it exists; until then this is their home.

#include <QString>

namespace glimra::keys {

// UTF-8 JSON text of {format word: offer record}, stored as data.
inline const QString kDefaultOfferRecords = QStringLiteral("defaultOfferRecords");
// Launch count, raised once per launch.
inline const QString kDefaultOfferSession = QStringLiteral("defaultOfferSession");
// The version the user chose to skip in the update bar.
inline const QString kUpdateBarSkippedVersion = QStringLiteral("UpdateBarSkippedVersion");
// Wall-clock seconds since the epoch of the last update check, so the schedule
// spans launches.
inline const QString kUpdateLastCheckTime = QStringLiteral("updateLastCheckTime");

}  // namespace glimra::keys
