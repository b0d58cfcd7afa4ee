#pragma once
// File-name order as a file browser shows it: case-insensitive, runs of digits by
// their numeric value, following the user's locale, and equal only for equal names
// (so a sort never depends on input order except for identical names).

#include <QCollatorSortKey>
#include <QString>

namespace glimra {

// Negative, zero or positive like strcmp.
int localizedStandardCompare(const QString& a, const QString& b);

// A precomputed form of one text with the same order as localizedStandardCompare;
// sorting 20,000 names compares keys instead of running the collator n log n times.
// Made on any thread.
class CollationKey {
public:
    explicit CollationKey(const QString& text);
    int compare(const CollationKey& other) const;
    const QString& text() const { return m_text; }

private:
    QString m_text;
    QCollatorSortKey m_key;
};

}  // namespace glimra
