/*
 * Picks the unit by repeated division by 1000, then formats the rounded value in the user's locale
 * and trims it.
 */
#include "platform/byte_count_text.h"

#include <QLocale>

#include <array>
#include <cmath>

namespace glimra {

namespace {

constexpr double kUnitStep = 1000.0;

struct Unit {
    const char* name;
    int decimals;
};

// The largest qint64 is about 9.22 EB, so the table covers every count.
constexpr std::array<Unit, 6> kUnits{{{"KB", 0}, {"MB", 1}, {"GB", 2}, {"TB", 2}, {"PB", 2}, {"EB", 2}}};

// The value rounded to the unit's decimals, half away from zero.
double rounded(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::round(value * scale) / scale;
}

}  // namespace

QString byteCountText(qint64 bytes) {
    if (bytes == 0) return QStringLiteral("Zero KB");
    if (std::llabs(bytes) < qint64(kUnitStep)) {
        return QStringLiteral("%1 %2").arg(bytes).arg(std::llabs(bytes) == 1 ? QStringLiteral("byte")
                                                                              : QStringLiteral("bytes"));
    }
    // 999499 bytes round to 999 KB, while 999500 round to 1000 KB, so the loop divides once more
    // and 0.9995 MB reads as "1 MB".
    double value = double(bytes) / kUnitStep;
    size_t unit = 0;
    // A value that rounds up to 1000 of a unit reads as 1 of the next one.
    while (unit + 1 < kUnits.size() && std::abs(rounded(value, kUnits[unit].decimals)) >= kUnitStep) {
        value /= kUnitStep;
        ++unit;
    }
    const QLocale locale;
    QString number = locale.toString(rounded(value, kUnits[unit].decimals), 'f', kUnits[unit].decimals);
    // Skipped for whole numbers, where trimming would turn "120" into "12".
    if (kUnits[unit].decimals > 0) {
        const QString point = locale.decimalPoint();
        while (number.endsWith(QLatin1Char('0'))) number.chop(1);
        if (number.endsWith(point)) number.chop(point.size());
    }
    return number + QLatin1Char(' ') + QLatin1String(kUnits[unit].name);
}

}  // namespace glimra
