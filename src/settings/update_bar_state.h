#pragma once
// What the update bar shows: a version offered, with its release-notes address
// when the feed gave a usable one. The bar shows while a version is set.

#include <QString>
#include <QUrl>

#include <optional>

namespace glimra {

struct UpdateBarState {
    std::optional<QString> version;
    std::optional<QUrl> releaseNotesURL;

    bool showsNotesLink() const { return version && releaseNotesURL; }
    bool operator==(const UpdateBarState&) const = default;
};

// http and https addresses with a host. Release notes come from the network and
// are opened on the desktop, which would hand any other scheme to whatever
// program handles it.
inline bool isWebAddress(const QUrl& url) {
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
}

}  // namespace glimra
