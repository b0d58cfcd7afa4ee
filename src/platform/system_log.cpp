#include "platform/system_log.h"

#include <syslog.h>

namespace glimra {

void writeSystemLog(const QString& line) {
    static const bool opened = [] {
        openlog("glimra", LOG_PID, LOG_USER);
        return true;
    }();
    Q_UNUSED(opened);
    // The line is data, never the format.
    syslog(LOG_NOTICE, "%s", line.toUtf8().constData());
}

}  // namespace glimra
