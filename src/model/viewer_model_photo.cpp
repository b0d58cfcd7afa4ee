// The photo the window shows: the model decides what its document loads (the
// current file at its content version, the neighbours, the zoom, the bound the
// view reports) and follows what the document reports; the view only paints it.

#include "model/viewer_model.h"

#include <QMetaObject>

namespace glimra {

void ViewerModel::connectPhoto() {
    // Everything the document is told is gathered once per turn, after the
    // operation that moved the file has finished (a step's fit included). These
    // connections come before any view's, so the load starts before the views
    // render the change.
    const auto sync = [this] { schedulePhotoSync(); };
    connect(m_list, &FileList::indexChanged, this, sync);
    connect(m_list, &FileList::currentChanged, this, sync);
    connect(m_list, &FileList::filesChanged, this, sync);
    connect(this, &ViewerModel::contentVersionChanged, this, sync);
    connect(this, &ViewerModel::zoomChanged, this, sync);
    connect(m_photo, &PhotoDocument::loadEnded, this, [this](PhotoDocument::Outcome outcome) {
        // A step's travel ends once its photo is shown or has failed.
        if (outcome != PhotoDocument::Outcome::cleared) setTravel(0);
        firstImageDidAppear();
    });
    // Each session reports from the event loop, after it was installed.
    connect(m_media, &MediaSession::videoSessionChanged, this, [this] {
        if (VideoSession* session = m_media->videoSession())
            connect(session, &VideoSession::failedChanged, this, [this, session] { videoDidFail(session); });
    });
}

void ViewerModel::schedulePhotoSync() {
    if (m_photoSyncPending) return;
    m_photoSyncPending = true;
    QMetaObject::invokeMethod(this, [this] { syncPhoto(); }, Qt::QueuedConnection);
}

void ViewerModel::syncPhoto() {
    m_photoSyncPending = false;
    // A step's fit decides the bound the next photo is decoded at (fitted, as
    // its neighbour was decoded ahead), not the zoom it leaves.
    m_photo->load(currentURL(), m_contentVersion, photoZoom());
    // After the load: neighbours are decoded ahead once the photo is shown.
    m_photo->setNeighbours(neighbourURLs());
}

double ViewerModel::photoZoom() const { return m_fitPending ? 1.0 : m_zoom; }

void ViewerModel::setPhotoBound(int bound) { m_photo->setWindowBound(bound); }

void ViewerModel::setPhotoShownSize(QSizeF devicePixels) { m_photo->shownAt(devicePixels); }

void ViewerModel::setPhotoFrame(QSizeF canvas, double devicePixelRatio) {
    m_photo->setFrame(canvas, devicePixelRatio);
}

PhotoLoadKey ViewerModel::photoLoadKey() const {
    PhotoLoadKey key{currentURL(), m_contentVersion, QString()};
    if (m_photo->key().sameFile(key)) key.stamp = m_photo->key().stamp;
    return key;
}

}  // namespace glimra
