#pragma once
// Readable failure messages for Qt's strings (GoogleTest prints their bytes
// otherwise). Found by argument-dependent lookup, so they live beside QString.

#include <QString>
#include <QStringList>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QStringList& list, std::ostream* out) {
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
