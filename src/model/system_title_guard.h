#pragma once
// Keeps the system title out of the way while a file is shown. The model makes
// it with its has-photo test; the viewer window installs its observations.

#include <QList>
#include <QMetaObject>

#include <functional>

namespace glimra {

class SystemTitleGuard {
public:
    explicit SystemTitleGuard(std::function<bool()> hasPhoto) : m_hasPhoto(std::move(hasPhoto)) {}
    ~SystemTitleGuard() {
        for (const auto& connection : observations) QObject::disconnect(connection);
    }
    SystemTitleGuard(const SystemTitleGuard&) = delete;
    SystemTitleGuard& operator=(const SystemTitleGuard&) = delete;

    bool hasPhoto() const { return m_hasPhoto && m_hasPhoto(); }

    // The window's observations; replaced by the viewer window when it adopts one.
    QList<QMetaObject::Connection> observations;

private:
    std::function<bool()> m_hasPhoto;
};

}  // namespace glimra
