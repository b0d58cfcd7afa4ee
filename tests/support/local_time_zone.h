#pragma once
// The process's local time zone (TZ) set for a test's scope and restored after:
// local-time conversions follow it at once.

#include <QByteArray>
#include <QtGlobal>

#include <ctime>

namespace glimra::test {

class LocalTimeZone {
public:
    explicit LocalTimeZone(const char* zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_saved(qgetenv("TZ")) {
        qputenv("TZ", zone);
        ::tzset();
    }
    ~LocalTimeZone() {
        if (m_had) qputenv("TZ", m_saved);
        else qunsetenv("TZ");
        ::tzset();
    }
    LocalTimeZone(const LocalTimeZone&) = delete;
    LocalTimeZone& operator=(const LocalTimeZone&) = delete;

private:
    bool m_had;
    QByteArray m_saved;
};

}  // namespace glimra::test
