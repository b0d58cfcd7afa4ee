#include "ui/viewer/flip_warp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace glimra {

namespace {

constexpr double kDegreesPerHalfTurn = 180;
// Below this cosine the picture is edge-on: nothing to draw.
constexpr double kEdgeOnCosine = 1e-6;
// Sampling in 16.16 fixed point with 8-bit weights.
constexpr int kFixedShift = 16;
constexpr double kFixedOne = 1 << kFixedShift;
constexpr int kWeightShift = 8;
constexpr uint32_t kWeightOne = 1u << kWeightShift;
constexpr uint32_t kWeightMask = kWeightOne - 1;
// Columns this far (device pixels) past the picture's side still get its soft edge.
constexpr double kEdgeSlack = 1;
// Pixels of room beyond the turned picture's largest extent (rounding).
constexpr int kScratchSlack = 4;

// (x·a + y·b) / 256 per 8-bit channel, with a + b = 256.
inline uint32_t blend(uint32_t x, uint32_t a, uint32_t y, uint32_t b) {
    constexpr uint32_t kEvenChannels = 0x00ff00ff;
    uint32_t even = (x & kEvenChannels) * a + (y & kEvenChannels) * b;
    even = (even >> kWeightShift) & kEvenChannels;
    uint32_t odd = ((x >> kWeightShift) & kEvenChannels) * a + ((y >> kWeightShift) & kEvenChannels) * b;
    odd &= ~kEvenChannels;
    return odd | even;
}

// One column's sampling: the source column pair, its weight, and the source
// row (16.16) of the first output row with its step per row (0: a column
// beside the turned picture).
struct Column {
    int x = 0;
    uint32_t weight = 0;
    int64_t row = 0;
    int64_t step = 0;
};

class Sampler {
public:
    explicit Sampler(const QImage& source)
        : m_bits(source.constBits()), m_stride(source.bytesPerLine()), m_width(source.width()),
          m_height(source.height()) {}

    int width() const { return m_width; }
    int height() const { return m_height; }

    // Any position: taps outside the source are transparent, which softens the edges.
    uint32_t sampleAnywhere(int x, uint32_t wx, int64_t row) const {
        const int y = int(row >> kFixedShift);
        const uint32_t wy = uint32_t(row >> (kFixedShift - kWeightShift)) & kWeightMask;
        const uint32_t top = blend(tap(x, y), kWeightOne - wx, tap(x + 1, y), wx);
        const uint32_t bottom = blend(tap(x, y + 1), kWeightOne - wx, tap(x + 1, y + 1), wx);
        return blend(top, kWeightOne - wy, bottom, wy);
    }

    // Inside: all four taps within the source.
    uint32_t sampleInside(int x, uint32_t wx, int64_t row) const {
        const int y = int(row >> kFixedShift);
        const uint32_t wy = uint32_t(row >> (kFixedShift - kWeightShift)) & kWeightMask;
        const auto* upper = reinterpret_cast<const uint32_t*>(m_bits + qsizetype(y) * m_stride) + x;
        const auto* lower = reinterpret_cast<const uint32_t*>(m_bits + qsizetype(y + 1) * m_stride) + x;
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        const __m128i top = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper)), zero);
        const __m128i bottom = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower)), zero);
        const __m128i down = _mm_set1_epi16(short(wy));
        const __m128i up = _mm_set1_epi16(short(kWeightOne - wy));
        const __m128i vertical =
            _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, up), _mm_mullo_epi16(bottom, down)), kWeightShift);
        const short right = short(wx);
        const short left = short(kWeightOne - wx);
        __m128i both = _mm_mullo_epi16(vertical, _mm_set_epi16(right, right, right, right, left, left, left, left));
        both = _mm_srli_epi16(_mm_add_epi16(both, _mm_srli_si128(both, 8)), kWeightShift);
        return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(both, both)));
#else
        const uint32_t top = blend(upper[0], kWeightOne - wx, upper[1], wx);
        const uint32_t bottom = blend(lower[0], kWeightOne - wx, lower[1], wx);
        return blend(top, kWeightOne - wy, bottom, wy);
#endif
    }

private:
    uint32_t tap(int x, int y) const {
        if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
        return reinterpret_cast<const uint32_t*>(m_bits + qsizetype(y) * m_stride)[x];
    }

    const uchar* m_bits;
    qsizetype m_stride;
    int m_width;
    int m_height;
};

// The first output row whose source row reaches `limit` (rows go down the source).
int firstRowAtOrPast(int64_t limit, const Column& column, int rows) {
    if (column.row >= limit) return 0;
    const int64_t needed = (limit - column.row + column.step - 1) / column.step;
    return int(std::min<int64_t>(needed, rows));
}

// One column of the output, top to bottom.
void fillColumn(uchar* out, qsizetype stride, int rows, const Column& column, const Sampler& sampler) {
    if (column.step == 0) {  // beside the turned picture
        for (int r = 0; r < rows; ++r) *reinterpret_cast<uint32_t*>(out + qsizetype(r) * stride) = 0;
        return;
    }
    const bool insideX = column.x >= 0 && column.x + 1 < sampler.width();
    // Rows wholly inside the source take the fast path; the few around them get soft edges.
    const int begin = insideX ? firstRowAtOrPast(0, column, rows) : rows;
    const int end =
        insideX ? std::max(begin, firstRowAtOrPast(int64_t(sampler.height() - 1) << kFixedShift, column, rows)) : rows;
    int64_t row = column.row;
    uchar* pixel = out;
    for (int r = 0; r < rows; ++r, row += column.step, pixel += stride) {
        if (r >= begin && r < end) {
            *reinterpret_cast<uint32_t*>(pixel) = sampler.sampleInside(column.x, column.weight, row);
        } else {
            const bool farAway = row < -int64_t(kFixedOne) || (row >> kFixedShift) >= sampler.height();
            *reinterpret_cast<uint32_t*>(pixel) = farAway ? 0 : sampler.sampleAnywhere(column.x, column.weight, row);
        }
    }
}

}  // namespace

FlipWarp warpFlip(const QImage& source, const QRectF& frame, double degrees, double depth, QImage& scratch) {
    if (source.isNull() || frame.isEmpty() || !(depth > 0)) return {};
    if (source.format() != QImage::Format_RGB32 && source.format() != QImage::Format_ARGB32_Premultiplied) return {};
    const double radians = degrees * std::numbers::pi / kDegreesPerHalfTurn;
    const double cosine = std::cos(radians);
    const double sine = std::sin(radians);
    if (cosine <= kEdgeOnCosine) return {};

    const double halfWidth = frame.width() / 2;
    const double halfHeight = frame.height() / 2;
    if (depth <= halfWidth) return {};  // the eye would be inside the turn
    const QPointF centre = frame.center();
    // A column x from the axis lands at x·cos·d / (d − x·sin), its height scaled by d / (d − x·sin).
    auto landing = [&](double x) { return centre.x() + x * cosine * depth / (depth - x * sine); };
    auto height = [&](double x) { return halfHeight * depth / (depth - x * sine); };
    const double tallest = std::max(height(-halfWidth), height(halfWidth));
    const int left = int(std::floor(landing(-halfWidth)));
    const int top = int(std::floor(centre.y() - tallest));
    const int columns = int(std::ceil(landing(halfWidth))) - left;
    const int rows = int(std::ceil(centre.y() + tallest)) - top;
    if (columns <= 0 || rows <= 0) return {};

    if (scratch.width() < columns || scratch.height() < rows ||
        scratch.format() != QImage::Format_ARGB32_Premultiplied) {
        // Room for every angle at once: fresh memory on every frame of a turn
        // would cost more than the drawing. The turned picture is widest where
        // sin = (w/2) / d, and tallest edge-on.
        const double widest = frame.width() * depth / std::sqrt(depth * depth - halfWidth * halfWidth);
        const double tallestAtAll = frame.height() * depth / (depth - halfWidth);
        scratch = QImage(std::max(columns, int(std::ceil(widest)) + kScratchSlack),
                         std::max(rows, int(std::ceil(tallestAtAll)) + kScratchSlack),
                         QImage::Format_ARGB32_Premultiplied);
    }
    QImage out(scratch.bits(), columns, rows, scratch.bytesPerLine(), QImage::Format_ARGB32_Premultiplied);

    const Sampler sampler(source);
    const double toSourceX = source.width() / frame.width();
    const double toSourceY = source.height() / frame.height();
    uchar* bits = out.bits();
    const qsizetype stride = out.bytesPerLine();
    for (int i = 0; i < columns; ++i) {
        // Back from the screen column's centre to the picture at rest.
        const double screen = left + i + 0.5 - centre.x();
        const double x = screen * depth / (cosine * depth + screen * sine);
        Column sampling;
        if (std::abs(x) <= halfWidth + kEdgeSlack) {
            const double restPerScreen = (depth - x * sine) / depth;
            const double u = (x + halfWidth) * toSourceX - 0.5;
            const double firstRow = ((top + 0.5 - centre.y()) * restPerScreen + halfHeight) * toSourceY - 0.5;
            sampling.x = int(std::floor(u));
            sampling.weight = std::min(kWeightMask, uint32_t((u - sampling.x) * kWeightOne));
            sampling.row = int64_t(std::llround(firstRow * kFixedOne));
            sampling.step = std::max<int64_t>(1, std::llround(restPerScreen * toSourceY * kFixedOne));
        }
        fillColumn(bits + qsizetype(i) * 4, stride, rows, sampling, sampler);
    }
    return {out, QPoint(left, top)};
}

}  // namespace glimra
