#pragma once
// One way into every raster photo format the program lists: JPEG, PNG, GIF, BMP,
// TIFF and WebP through Qt's readers, HEIC/HEIF through libheif, camera raw
// through LibRaw and PSD through our own reader of the merged image. A source
// answers what the file holds without decoding it (size, orientation, frame
// count and delays) and decodes image 0 upright at a bound on its long side.
// SVG is drawn elsewhere (SvgDocument); videos go through the FFmpeg layer.
//
// Sources are cheap to open, hold one open descriptor, and are used from one
// thread at a time; different sources may decode on many threads at once.

#include "platform/cancel_flag.h"
#include "platform/content_type.h"
#include "platform/decode_result.h"
#include "platform/regular_file.h"

#include <QImage>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>

namespace glimra {

// The largest image any decode here allocates: 2^28 pixels (16384 x 16384, 1 GiB
// at 4 bytes a pixel). A decode that would allocate more fails before it starts;
// a larger photo still decodes where its reader can shrink it while decoding
// (JPEG, WebP, PSD), as long as what it allocates stays within this.
inline constexpr qint64 kMaxSourcePixels = qint64(1) << 28;
// Every decoded image holds four bytes a pixel; a decoder's other buffers (the
// coefficients of a progressive JPEG) are held to the same bytes as its pixels.
inline constexpr qint64 kDecodedBytesPerPixel = 4;

// Delay entries of one frame, as the animation container states them.
struct FrameDelays {
    std::optional<double> unclampedDelayTime;  // seconds, as stored
    std::optional<double> delayTime;           // seconds; tiny delays read as 0.1 like browsers do
};

struct ImageProperties {
    // Pixel size as stored, before the orientation is applied.
    int pixelWidth = 0;
    int pixelHeight = 0;
    // Exif orientation 1...8 when the file states one.
    std::optional<int> orientation;
    // Frame delays per container; present only for frames of that kind of file.
    std::optional<FrameDelays> gif;
    std::optional<FrameDelays> png;
    std::optional<FrameDelays> webp;
};

class ImageSource {
public:
    virtual ~ImageSource() = default;

    using Opened = DecodeResult<std::unique_ptr<ImageSource>>;

    // Opens a regular file and picks the reader by its content type. Fails as
    // vanished or unreadable when the file cannot be opened, unsupported when it
    // holds no raster format we read, corrupt when its header makes no sense and
    // too large when it declares more than any decode may hold.
    static Opened open(const QString& path);

    ContentType type() const { return m_type; }

    // Number of images: frames of an animation, pages of a TIFF, 1 otherwise.
    virtual int count() = 0;
    // What the file says about image `index`, without decoding pixels.
    virtual std::optional<ImageProperties> properties(int index) = 0;
    // Image 0 decoded from the full image, orientation applied, scaled so that its
    // long side is at most maxPixel (0: no bound). Never enlarged. Always 4 bytes a
    // pixel: Format_ARGB32_Premultiplied, or Format_RGB32 without alpha. The flag
    // is asked between stages; once raised the decode stops as cancelled.
    virtual DecodeResult<QImage> createThumbnail(int maxPixel, const CancelFlag& cancel = {}) = 0;
    // Image 0 at its full size and upright, for writing it back (the photo
    // editor): the depth, alpha and colour space the reader gives are kept (16-bit
    // and grey PNG and TIFF, grey JPEG, palettes). Formats read by other libraries
    // give the 8-bit image of createThumbnail. Fails as createThumbnail does.
    virtual DecodeResult<QImage> decodeFullImage(const CancelFlag& cancel = {}) { return createThumbnail(0, cancel); }
    // True when the file stores grey pixels, with or without alpha: a reader may
    // hand grey with alpha over as a colour image.
    virtual bool storesGreyPixels() { return false; }
    // The Exif block (a TIFF structure) of a file that keeps it apart from its
    // image, as HEIC does in an item of its own; empty otherwise.
    virtual QByteArray exifBlock() { return {}; }

protected:
    ImageSource(RegularFile file, ContentType type) : m_file(std::move(file)), m_type(type) {}

    RegularFile m_file;
    ContentType m_type;
};

// Image 0's pixel size with its orientation applied; none when the header does not say.
std::optional<QSize> orientedSizeOf(ImageSource& source);

// Turns an image stored with an Exif orientation (1...8) upright, keeping its
// colour space.
QImage orientImage(QImage image, int orientation);
// Quarter turns clockwise. QImage::transformed() leaves the colour space
// behind; a turned photo must keep it, shown or saved.
QImage turnedImage(const QImage& image, int quarterTurns);
// True for the orientations that turn the image a quarter turn (5 to 8).
inline bool swapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }
// The size a long side of at most maxPixel gives a width x height image (never
// larger than it is); the short side rounds half away from zero, at least 1.
QSize boundedSize(QSize size, int maxPixel);
// Scales to the bounded size (area-averaging when shrinking), converts to sRGB
// when the image carries another colour space, and to premultiplied ARGB32 (or
// RGB32 without alpha): every source ends with this. An image that cannot be
// made (no memory for it) fails as too large.
DecodeResult<QImage> finishDecodedImage(QImage image, int maxPixel);
// Whether Qt's smooth scaling shrinks pixels of this format right as they are.
// It keeps a palette image's format, dropping a 1-bit palette's colours and a
// palette's transparency, and squares the alpha of 16-bit images with alpha.
bool shrinksAsDecoded(QImage::Format format);

// Whether a decode that allocates this many pixels may run.
inline bool fitsPixelCap(QSize size) { return qint64(size.width()) * size.height() <= kMaxSourcePixels; }

// Per-backend constructors, used by open().
ImageSource::Opened openQtImageSource(RegularFile file, ContentType type);
ImageSource::Opened openHeifImageSource(RegularFile file, ContentType type);
ImageSource::Opened openRawImageSource(RegularFile file, ContentType type);
ImageSource::Opened openPsdImageSource(RegularFile file, ContentType type);

}  // namespace glimra
