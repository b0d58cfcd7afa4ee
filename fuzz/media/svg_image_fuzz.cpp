// The SVG reader's own checks around librsvg: the root tag's size attributes,
// the natural size and its limits, and a drawing at a small bound.

#include "media/svg_image.h"
#include "platform/svg_document.h"
#include "support/fuzz_input.h"

#include <cmath>

namespace {

constexpr double kFuzzDrawSide = 24;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace glimra;
    const fuzz::InputFile input(fuzz::bytesOf(data, size));
    const QString path = input.path();
    SVGImage::svgHasSizeAttributes(path);
    const auto document = SvgDocument::load(path);
    if (!document) return 0;
    const auto natural = SVGImage::naturalSize(*document, path);
    if (!natural) return 0;
    if (!(natural->width() > 0 && natural->height() > 0 && natural->width() <= SVGImage::kMaxSide &&
          natural->height() <= SVGImage::kMaxSide))
        __builtin_trap();
    const double scale = kFuzzDrawSide / std::max(natural->width(), natural->height());
    SVGImage::rasterize(*document, *natural, natural->width() * scale, natural->height() * scale);
    return 0;
}
