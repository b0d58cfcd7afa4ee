#include "platform/collation.h"

#include <QCollator>
#include <QLocale>

namespace glimra {

namespace {

// QCollator is not safe to share between threads; each thread keeps its own and
// rebuilds it when the user's locale changes.
QCollator& threadCollator() {
    thread_local QCollator collator;
    thread_local QString localeName;
    QLocale locale;
    // Under the C locale Qt compares code points and ignores numeric mode; the
    // neutral English collation keeps img2 before img10 there too.
    if (locale.language() == QLocale::C) locale = QLocale(QLocale::English, QLocale::UnitedStates);
    if (localeName.isEmpty() || localeName != locale.bcp47Name()) {
        localeName = locale.bcp47Name();
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        collator.setIgnorePunctuation(false);
    }
    return collator;
}

int sign(int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Names the collator finds equal ("a.jpg", "A.jpg") still get a fixed order.
int tieBreak(const QString& a, const QString& b) { return sign(QString::compare(a, b, Qt::CaseSensitive)); }

}  // namespace

int localizedStandardCompare(const QString& a, const QString& b) {
    const int c = sign(threadCollator().compare(a, b));
    return c != 0 ? c : tieBreak(a, b);
}

CollationKey::CollationKey(const QString& text) : m_text(text), m_key(threadCollator().sortKey(text)) {}

int CollationKey::compare(const CollationKey& other) const {
    const int c = sign(m_key.compare(other.m_key));
    return c != 0 ? c : tieBreak(m_text, other.m_text);
}

}  // namespace glimra
