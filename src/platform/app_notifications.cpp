/*
 * Keeps the shared notifier in a function-local static until exit.
 */
#include "platform/app_notifications.h"

namespace glimra {

AppNotifications& appNotifications() {
    static AppNotifications notifications;
    return notifications;
}

}  // namespace glimra
