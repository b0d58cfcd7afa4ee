#pragma once
// The session bus, connected on a thread of its own. Connecting waits for the
// bus's answer, and with no bus running for an attempt to start one (hundreds of
// milliseconds): the first window must not wait for that, and nothing it shows
// needs the bus before its photo.

#include <QDBusConnection>

#include <functional>

class QObject;

namespace glimra {

// Starts connecting; later calls do nothing. Needs the application object.
void connectSessionBusAhead();

// Calls ready with the connection (connected or not) on the main thread once
// connecting has ended, at once when it has, while context lives. Starts
// connecting when nobody did.
void whenSessionBusReady(QObject* context, std::function<void(QDBusConnection bus)> ready);

}  // namespace glimra
