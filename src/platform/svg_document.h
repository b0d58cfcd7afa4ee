#pragma once
// An SVG drawing loaded through librsvg and drawn with cairo into a QImage.
// The drawing is parsed from memory with no base location, so references to
// other files or to the network resolve to nothing: drawing an SVG never reads
// anything but the SVG itself. Only data: URLs inside the file are followed.

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace glimra {

class SvgDocument {
public:
    ~SvgDocument();
    SvgDocument(const SvgDocument&) = delete;
    SvgDocument& operator=(const SvgDocument&) = delete;

    // Loads librsvg and cairo now, when they are not yet: the first load takes a
    // while on a busy machine, and must not count against a drawing's time limit.
    // False when they cannot be loaded.
    static bool loadLibrary();

    // None when the path is no regular file, is too large, or does not parse.
    static std::shared_ptr<SvgDocument> load(const QString& path);
    static std::shared_ptr<SvgDocument> fromData(const QByteArray& data);

    // The size the drawing states for itself in pixels: its width and height, or
    // its viewBox where those are missing or relative, else the extent of what it
    // draws. None when there is nothing to measure.
    std::optional<QSizeF> intrinsicSize() const;

    // Draws the drawing, treated as `documentSize` large, stretched to fill a
    // bitmap of `pixels` (premultiplied ARGB). Null when the bitmap cannot be made.
    // Safe to call from several threads; drawings of one document take turns.
    QImage rasterize(QSize pixels, QSizeF documentSize) const;
    // Draws only `region` of the drawing (in the units of `documentSize`),
    // stretched to fill the bitmap: a crop without drawing the rest.
    QImage rasterize(QSize pixels, QSizeF documentSize, const QRectF& region) const;

private:
    explicit SvgDocument(void* handle) : m_handle(handle) {}
    void* m_handle;  // RsvgHandle
    mutable std::mutex m_mutex;
};

}  // namespace glimra
