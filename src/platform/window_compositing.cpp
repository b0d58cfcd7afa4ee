/*
 * Answers whether translucent windows get composed, and keeps that answer current for the program.
 * The platform name settles every case but X11, where the screen number from DISPLAY gives a
 * selection name and the X server is asked whether anyone owns it. WindowCompositing caches the
 * result of such a check and emits a signal when a later check differs; its shared instance polls
 * by timer on X11 only.
 */
#include "platform/window_compositing.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

#include "platform/runtime_libraries.h"
#include "platform/shared_library.h"

namespace glimra {

namespace {

#define GLIMRA_XCB_FUNCTIONS(F) \
    F(xcb_intern_atom) F(xcb_intern_atom_reply) F(xcb_get_selection_owner) F(xcb_get_selection_owner_reply)

GLIMRA_FUNCTION_TABLE(XcbFunctions, GLIMRA_XCB_FUNCTIONS);

// The xcb platform plugin has loaded libxcb already: opening it costs nothing.
const XcbFunctions* xcb() {
    // The load is tried once and its result kept, so a failed load is not repeated at every
    // recheck.
    static const XcbFunctions* const functions =
        loadFunctions<XcbFunctions>({runtimelibraries::kXcb}, "windows cannot be translucent");
    return functions;
}

// libxcb allocates replies with malloc and leaves them to the caller, so they need free rather
// than delete.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};

bool x11SelectionOwned(xcb_connection_t* connection, const QByteArray& selection) {
    const XcbFunctions* f = xcb();
    if (!f || !connection) return false;
    const xcb_intern_atom_cookie_t atomCookie =
        f->xcb_intern_atom(connection, 1, uint16_t(selection.size()), selection.constData());
    const std::unique_ptr<xcb_intern_atom_reply_t, FreeReply> atom(
        f->xcb_intern_atom_reply(connection, atomCookie, nullptr));
    // Only-if-exists: no atom means no client ever named the selection.
    if (!atom || atom->atom == XCB_ATOM_NONE) return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, FreeReply> owner(
        f->xcb_get_selection_owner_reply(connection, f->xcb_get_selection_owner(connection, atom->atom), nullptr));
    // A missing reply, as after an error or a lost connection, counts as not owned.
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

QByteArray compositingSelectionName(int screenNumber) { return "_NET_WM_CM_S" + QByteArray::number(screenNumber); }

int screenNumberOfDisplay(const QString& displayName) {
    const qsizetype colon = displayName.lastIndexOf(QLatin1Char(':'));
    // Searching after the last colon keeps dots in a host name out of it: "my.host:0" has no
    // screen part and gives 0, while "my.host:0.1" gives 1.
    const qsizetype dot = displayName.indexOf(QLatin1Char('.'), colon + 1);
    if (colon < 0 || dot < 0) return 0;
    bool ok = false;
    const int screen = displayName.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

bool systemComposesTranslucentWindows() {
    if (!qGuiApp) return false;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland"))) return true;
    if (platform != QLatin1String("xcb")) return false;
    const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11) return false;
    const int screen = screenNumberOfDisplay(qEnvironmentVariable("DISPLAY"));
    return x11SelectionOwned(x11->connection(), compositingSelectionName(screen));
}

// The check runs once right here, and m_check must stay declared before m_composes, whose
// initialiser calls it. The timer is only set up; starting it is left to shared().
WindowCompositing::WindowCompositing(Check check, QObject* parent)
    : QObject(parent), m_check(std::move(check)), m_composes(m_check ? m_check() : false) {
    m_recheck.setInterval(kRecheckMilliseconds);
    connect(&m_recheck, &QTimer::timeout, this, &WindowCompositing::recheck);
}

// The application object must exist at the first call: it becomes the parent, and its platform
// name decides whether the timer runs.
WindowCompositing& WindowCompositing::shared() {
    static WindowCompositing* const instance = [] {
        auto* made = new WindowCompositing(systemComposesTranslucentWindows, QCoreApplication::instance());
        if (QGuiApplication::platformName() == QLatin1String("xcb")) made->m_recheck.start();
        return made;
    }();
    return *instance;
}

void WindowCompositing::recheck() {
    const bool now = m_check ? m_check() : false;
    if (now == m_composes) return;
    // Stored before the signal, so a slot that calls composes() sees the new answer.
    m_composes = now;
    emit changed();
}

}  // namespace glimra
