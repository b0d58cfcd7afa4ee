// glib's headers must come before Qt's, which define "signals" as a macro.
#include <cairo.h>
#include <librsvg/rsvg.h>

#include "platform/svg_document.h"

#include "platform/regular_file.h"
#include "platform/runtime_libraries.h"
#include "platform/shared_library.h"

#include <cmath>

namespace glimra {
namespace {

// SVG files beyond this are refused before parsing.
constexpr qint64 kMaxSvgBytes = 64 << 20;
// CSS units at the web's 96 pixels per inch.
constexpr double kPixelsPerInch = 96.0;
// Em and ex lengths are reckoned against this fixed size, whatever font size the drawing sets: 2em
// is 32 pixels, 2ex is 16.
constexpr double kFontSizePixels = 16.0;

// Each name here becomes a pointer in Svg, and one missing symbol makes the whole table
// unavailable. A function called through svg() must be listed here, and its library opened in
// svg().
#define GLIMRA_SVG_FUNCTIONS(F)                                                                                 \
    F(rsvg_handle_new_from_data) F(rsvg_handle_set_dpi) F(rsvg_handle_get_intrinsic_dimensions)                 \
    F(rsvg_handle_get_geometry_for_element) F(rsvg_handle_render_document) F(cairo_image_surface_create_for_data) \
    F(cairo_create) F(cairo_scale) F(cairo_translate) F(cairo_status) F(cairo_destroy) F(cairo_surface_destroy) F(g_object_unref)   \
    F(g_error_free)

GLIMRA_FUNCTION_TABLE(Svg, GLIMRA_SVG_FUNCTIONS);

// librsvg and cairo on first use; null when they cannot be loaded (SVG files
// then read as unreadable).
const Svg* svg() {
    using namespace runtimelibraries;
    // Set once, even when several threads arrive together. A failure is kept too: later calls get
    // null without trying again or repeating the message.
    static const Svg* const functions =
        loadFunctions<Svg>({kRsvg, kCairo, kGObject, kGLib}, "SVG drawings cannot be shown");
    return functions;
}

RsvgHandle* handleOf(void* handle) { return static_cast<RsvgHandle*>(handle); }

// Pixels of an absolute length; 0 for a percentage, which says nothing on its own.
double toPixels(const RsvgLength& length) {
    switch (length.unit) {
    case RSVG_UNIT_PX: return length.length;
    case RSVG_UNIT_IN: return length.length * kPixelsPerInch;
    // An inch is 2.54 cm, 72 points or 6 picas, so 2.54 cm, 72 pt and 6 pc each come to 96 pixels.
    case RSVG_UNIT_CM: return length.length * kPixelsPerInch / 2.54;
    case RSVG_UNIT_MM: return length.length * kPixelsPerInch / 25.4;
    case RSVG_UNIT_PT: return length.length * kPixelsPerInch / 72.0;
    case RSVG_UNIT_PC: return length.length * kPixelsPerInch / 6.0;
    case RSVG_UNIT_EM: return length.length * kFontSizePixels;
    case RSVG_UNIT_EX: return length.length * kFontSizePixels / 2.0;
    default: return 0;
    }
}

}  // namespace

// svg() cannot be null here: a document is only made by fromData(), after the table has loaded.
SvgDocument::~SvgDocument() { svg()->g_object_unref(handleOf(m_handle)); }

bool SvgDocument::loadLibrary() { return svg() != nullptr; }

std::shared_ptr<SvgDocument> SvgDocument::load(const QString& path) {
    const RegularFile file(path);
    // The limit holds for files only, and a file of exactly that size still passes; fromData()
    // takes data of any length.
    if (!file.isOpen() || file.size() > kMaxSvgBytes) return nullptr;
    const QByteArray data = file.readAll(kMaxSvgBytes);
    if (data.isEmpty()) return nullptr;
    return fromData(data);
}

std::shared_ptr<SvgDocument> SvgDocument::fromData(const QByteArray& data) {
    if (!svg()) return nullptr;
    GError* error = nullptr;
    // No base file: librsvg then refuses every reference outside the data.
    RsvgHandle* handle =
        svg()->rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(data.constData()), gsize(data.size()), &error);
    if (error) svg()->g_error_free(error);
    if (!handle) return nullptr;
    // Must come before measuring or drawing, so that librsvg turns inches and points into the same
    // pixels as toPixels().
    svg()->rsvg_handle_set_dpi(handle, kPixelsPerInch);
    // The constructor is private, so std::make_shared cannot reach it. The document takes over the
    // handle's one reference and drops it in its destructor.
    return std::shared_ptr<SvgDocument>(new SvgDocument(handle));
}

std::optional<QSizeF> SvgDocument::intrinsicSize() const {
    const std::lock_guard lock(m_mutex);
    RsvgHandle* handle = handleOf(m_handle);
    gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
    RsvgLength width{}, height{};
    RsvgRectangle viewBox{};
    svg()->rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox, &viewBox);
    // A stated absolute length counts even when it is 0: such a drawing has no size.
    const bool absoluteWidth = hasWidth && width.unit != RSVG_UNIT_PERCENT;
    const bool absoluteHeight = hasHeight && height.unit != RSVG_UNIT_PERCENT;
    const double w = absoluteWidth ? toPixels(width) : 0, h = absoluteHeight ? toPixels(height) : 0;
    const double vbWidth = hasViewBox ? viewBox.width : 0, vbHeight = hasViewBox ? viewBox.height : 0;
    if (absoluteWidth && absoluteHeight) return QSizeF(w, h);
    // Reached when a side is missing or a percentage. The viewBox gives the proportions: with 200
    // by 100 the aspect is 0.5, so a width of 400 alone gives 400 by 200, and a height of 50 alone
    // gives 100 by 50.
    if (vbWidth > 0 && vbHeight > 0) {
        const double aspect = vbHeight / vbWidth;
        if (absoluteWidth) return QSizeF(w, w * aspect);
        if (absoluteHeight) return QSizeF(h / aspect, h);
        return QSizeF(vbWidth, vbHeight);
    }
    RsvgRectangle ink{}, logical{};
    GError* error = nullptr;
    // The null id measures the whole drawing. A lone width or height without a usable viewBox also
    // ends up here and is not used.
    const bool measured = svg()->rsvg_handle_get_geometry_for_element(handle, nullptr, &ink, &logical, &error);
    if (error) svg()->g_error_free(error);
    if (!measured || ink.width <= 0 || ink.height <= 0) return std::nullopt;
    // Measured from the origin, not from the ink's own corner, because rasterize() draws from (0,
    // 0): ink 90 wide starting at x = 10 gives a width of 100.
    return QSizeF(ink.x + ink.width, ink.y + ink.height);
}

QImage SvgDocument::rasterize(QSize pixels, QSizeF documentSize) const {
    return rasterize(pixels, documentSize, QRectF(QPointF(0, 0), documentSize));
}

QImage SvgDocument::rasterize(QSize pixels, QSizeF documentSize, const QRectF& region) const {
    // Also keeps the scale below from dividing by a zero width or height.
    if (pixels.isEmpty() || documentSize.isEmpty() || region.isEmpty()) return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) return {};
    // A new QImage holds undefined pixels, and cairo draws over what is there, so the bitmap is
    // cleared first.
    image.fill(Qt::transparent);
    // cairo's ARGB32 is Qt's premultiplied ARGB32, row for row.
    cairo_surface_t* surface = svg()->cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, image.width(), image.height(), int(image.bytesPerLine()));
    cairo_t* cr = svg()->cairo_create(surface);
    // The scale comes first, so the shift after it is in document units. For a region 50 wide
    // starting at x = 10, drawn into 200 pixels, the scale is 4: document x = 10 lands on pixel 0
    // and x = 60 on pixel 200.
    svg()->cairo_scale(cr, pixels.width() / region.width(), pixels.height() / region.height());
    svg()->cairo_translate(cr, -region.x(), -region.y());
    // The viewport is the whole document even for a crop, so the drawing is laid out the same for
    // every region; what falls outside the bitmap is cut off by the surface.
    const RsvgRectangle viewport{0, 0, documentSize.width(), documentSize.height()};
    GError* error = nullptr;
    bool drawn;
    {
        // Only the shared handle needs the lock. The image, surface and context belong to this
        // call.
        const std::lock_guard lock(m_mutex);
        drawn = svg()->rsvg_handle_render_document(handleOf(m_handle), cr, &viewport, &error);
    }
    if (error) svg()->g_error_free(error);
    // The status has to be read before the context is destroyed. It also tells of a surface that
    // could not be made, since cairo then hands out a context already in error.
    const bool ok = drawn && svg()->cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    svg()->cairo_destroy(cr);
    // The surface only borrows the image's memory, so it goes before the image is handed out.
    svg()->cairo_surface_destroy(surface);
    return ok ? image : QImage();
}

}  // namespace glimra
