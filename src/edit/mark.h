#pragma once
// One mark drawn over a photo during markup. Every point and rectangle is
// normalised to the photo as shown (after the window's turns and mirror): x runs
// from 0 at the left edge to 1 at the right, y from 0 at the top to 1 at the
// bottom. So a mark keeps its place at any zoom or window size, and the editor
// maps it onto the pixels of the saved photo.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <variant>

namespace glimra {

// The words of these three sets are exact, case-sensitive raw values.
enum class MarkTool { pen, arrow, rectangle, ellipse, text };
enum class MarkColour { red, yellow, blue, white, black };
enum class MarkWidth { thin, medium, bold };

inline constexpr std::array<MarkTool, 5> kAllMarkTools{MarkTool::pen, MarkTool::arrow, MarkTool::rectangle,
                                                       MarkTool::ellipse, MarkTool::text};
inline constexpr std::array<MarkColour, 5> kAllMarkColours{MarkColour::red, MarkColour::yellow, MarkColour::blue,
                                                           MarkColour::white, MarkColour::black};
inline constexpr std::array<MarkWidth, 3> kAllMarkWidths{MarkWidth::thin, MarkWidth::medium, MarkWidth::bold};

QString rawValue(MarkTool tool);
QString rawValue(MarkColour colour);
QString rawValue(MarkWidth width);
std::optional<MarkTool> markToolFromRawValue(const QString& raw);
std::optional<MarkColour> markColourFromRawValue(const QString& raw);
std::optional<MarkWidth> markWidthFromRawValue(const QString& raw);

// What the markup bar shows: the word with a capital first letter ("Pen",
// "Red", "Thin"), and each tool's symbol ("pencil.tip", "arrow.up.right",
// "rectangle", "circle", "textformat").
QString title(MarkTool tool);
QString title(MarkColour colour);
QString title(MarkWidth width);
QString symbolName(MarkTool tool);

// The one colour of a mark, on screen and in the saved photo alike.
QColor markColourValue(MarkColour colour);

// Line width = stroke factor x the shorter side of the photo's area (at least 1).
double strokeFactor(MarkWidth width);
// Text size = 0.035 x the shorter side x this factor (markTextSize).
double textFactor(MarkWidth width);
inline constexpr double kMarkTextSizeFactor = 0.035;

struct Mark {
    // An open polyline through the points, in drawing order.
    struct Pen {
        QList<QPointF> points;
        friend bool operator==(const Pen&, const Pen&) = default;
    };
    // A shaft from `from` to `to` with a head at `to`.
    struct Arrow {
        QPointF from;
        QPointF to;
        friend bool operator==(const Arrow&, const Arrow&) = default;
    };
    // The outline of the rectangle.
    struct Rectangle {
        QRectF rect;
        friend bool operator==(const Rectangle&, const Rectangle&) = default;
    };
    // The outline of the ellipse inscribed in the rectangle.
    struct Ellipse {
        QRectF rect;
        friend bool operator==(const Ellipse&, const Ellipse&) = default;
    };
    // The text with its top-left corner at the anchor.
    struct Text {
        QString string;
        QPointF at;
        friend bool operator==(const Text&, const Text&) = default;
    };
    using Kind = std::variant<Pen, Arrow, Rectangle, Ellipse, Text>;

    QUuid id;
    Kind kind;
    MarkColour colour = MarkColour::red;
    MarkWidth width = MarkWidth::medium;

    // A mark with a new id.
    static Mark make(Kind kind, MarkColour colour, MarkWidth width) {
        return Mark{QUuid::createUuid(), std::move(kind), colour, width};
    }

    friend bool operator==(const Mark&, const Mark&) = default;
};

// One drawable outline of a mark (markOutlinePaths).
struct MarkupPath {
    struct Polyline {
        QList<QPointF> points;
        friend bool operator==(const Polyline&, const Polyline&) = default;
    };
    struct Ellipse {
        QRectF rect;
        friend bool operator==(const Ellipse&, const Ellipse&) = default;
    };
    struct Rectangle {
        QRectF rect;
        friend bool operator==(const Rectangle&, const Rectangle&) = default;
    };
    using Shape = std::variant<Polyline, Ellipse, Rectangle>;

    Shape shape;

    friend bool operator==(const MarkupPath&, const MarkupPath&) = default;
};

}  // namespace glimra
