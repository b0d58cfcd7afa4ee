#pragma once
// The system log (syslog, which the journal keeps): the program writes one
// line there, the answer to its install offer.

#include <QString>

namespace glimra {

void writeSystemLog(const QString& line);

}  // namespace glimra
