/*
 * Builds the sheet once, in the constructor, from the shortcut table: each group becomes a section
 * of rows, sections stack into fixed-width columns, and the columns sit in a scroll area between
 * the title and the button. Nothing is rebuilt later, so colours, texts and height are those found
 * at construction. The height is worked out last, because it adds up the size hints of parts that
 * must already hold their content.
 */
#include "ui/shared/shortcuts_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

#include "model/shortcut.h"

namespace glimra {

namespace {

const QString kTitle = QStringLiteral("Keyboard Shortcuts");
const QString kDoneTitle = QStringLiteral("Done");
constexpr int kHeadlineSize = 13;
constexpr int kCaptionSize = 10;
constexpr int kCalloutSize = 12;
constexpr double kSecondaryOpacity = 0.75;

// Derived from the widget's own text colour, so it follows a light or dark palette, but as a fixed
// value: a later palette change does not reach a label already coloured.
QColor secondary(const QWidget* widget) {
    QColor colour = widget->palette().color(QPalette::WindowText);
    colour.setAlphaF(kSecondaryOpacity);
    return colour;
}

QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, QWidget* parent) {
    auto* item = new QLabel(text, parent);
    QFont font = item->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    item->setFont(font);
    // Plain text keeps QLabel from guessing at markup, so a "<" in a key or title shows as itself.
    item->setTextFormat(Qt::PlainText);
    return item;
}

QWidget* groupSection(ShortcutGroup group, QWidget* parent) {
    auto* section = new QWidget(parent);
    auto* rows = new QVBoxLayout(section);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    QLabel* title = label(rawValue(group), kCaptionSize, QFont::DemiBold, section);
    QPalette palette = title->palette();
    palette.setColor(QPalette::WindowText, secondary(title));
    title->setPalette(palette);
    title->setAccessibleName(rawValue(group));
    rows->addWidget(title);
    for (const Shortcut shortcut : shortcutsOf(group)) {
        const ShortcutSpec spec = shortcutSpec(shortcut);
        auto* row = new QWidget(section);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(0);
        line->addWidget(label(spec.title, kCalloutSize, QFont::Normal, row));
        // The fixed gap keeps 16 pixels between title and keys even when the row is full; the
        // stretch after it takes up the rest and pushes the keys to the right edge.
        line->addSpacing(ShortcutsSheet::kMinimumKeyGap);
        line->addStretch(1);
        QLabel* keys = label(spec.symbol, kCalloutSize, QFont::Normal, row);
        QFont font = keys->font();
        font.setStyleHint(QFont::TypeWriter, QFont::PreferDefault);
        keys->setFont(font);
        QPalette keyPalette = keys->palette();
        keyPalette.setColor(QPalette::WindowText, secondary(keys));
        keys->setPalette(keyPalette);
        line->addWidget(keys);
        // The row carries both texts as one name, such as "Mute, M", so the description and its
        // keys can be read together.
        row->setAccessibleName(spec.title + QStringLiteral(", ") + spec.symbol);
        rows->addWidget(row);
    }
    return section;
}

QWidget* column(std::initializer_list<ShortcutGroup> groups, QWidget* parent) {
    auto* column = new QWidget(parent);
    column->setFixedWidth(ShortcutsSheet::kColumnWidth);
    auto* stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(ShortcutsSheet::kSectionSpacing);
    for (const ShortcutGroup group : groups) stack->addWidget(groupSection(group, column));
    // Takes the spare height, so the sections stay packed at the top instead of spreading out.
    stack->addStretch(1);
    return column;
}

}  // namespace

ShortcutsSheet::ShortcutsSheet(double maxHeight, std::function<void()> close, QWidget* parent)
    : QWidget(parent), m_maxHeight(maxHeight) {
    setObjectName(QStringLiteral("shortcutsSheet"));
    setAccessibleName(kTitle);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding, kVerticalPadding);
    stack->setSpacing(kStackSpacing);
    stack->addWidget(label(kTitle, kHeadlineSize, QFont::Bold, this));

    // Created without a parent because the scroll area takes ownership in setWidget below, which
    // needs the layout to be in place by then.
    auto* columns = new QWidget;
    auto* line = new QHBoxLayout(columns);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kColumnSpacing);
    line->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    line->addWidget(column({ShortcutGroup::browse, ShortcutGroup::view, ShortcutGroup::slideshow}, columns), 0,
                    Qt::AlignTop);
    line->addWidget(column({ShortcutGroup::edit, ShortcutGroup::file}, columns), 0, Qt::AlignTop);
    line->addStretch(1);
    m_body = new QScrollArea(this);
    m_body->setAccessibleName(QStringLiteral("Shortcuts"));
    m_body->setFrameShape(QFrame::NoFrame);
    m_body->setWidgetResizable(true);
    // The width inside the padding is 600 - 2 * 16 = 568 and the columns need 260 + 28 + 260 =
    // 548, which leaves 20 for the vertical scroll bar. Wider columns would be cut off, with no
    // bar to reach them.
    m_body->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_body->setWidget(columns);
    stack->addWidget(m_body, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_done = new QPushButton(kDoneTitle, this);
    m_done->setAccessibleName(kDoneTitle);
    // No default button: Return does not close the sheet, Escape does (the host
    // dialog's cancel).
    m_done->setAutoDefault(false);
    m_done->setDefault(false);
    connect(m_done, &QPushButton::clicked, this, [close = std::move(close)] {
        if (close) close();
    });
    buttons->addWidget(m_done);
    stack->addLayout(buttons);

    setFixedWidth(kWidth);
    // Below the cap the sheet takes its rows' natural height.
    const int natural = stack->contentsMargins().top() + stack->contentsMargins().bottom() +
                        stack->itemAt(0)->sizeHint().height() + columns->sizeHint().height() +
                        m_done->sizeHint().height() + 2 * kStackSpacing;
    // The rows are measured on the columns widget, since a scroll area's own hint is bounded and
    // would come out short for a long table. With a title of 16, rows of 400 and a button of 24,
    // natural is 24 + 16 + 400 + 24 + 12 = 476; a maxHeight of 300 then gives 300, and the rows
    // scroll.
    setFixedHeight(std::min(natural, heightCap()));
}

// The fraction is dropped, so 300.9 caps at 300, while 100 is raised to 240.
int ShortcutsSheet::heightCap() const { return std::max(int(m_maxHeight), kMinimumCap); }

}  // namespace glimra
