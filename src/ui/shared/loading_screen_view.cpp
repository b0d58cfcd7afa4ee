/*
 * Lays out and updates the loading screen from the published progress of an open. Each change of
 * progress, folder flag or name runs one update that rewrites the texts and the bar and then
 * places everything again, since a sentence may wrap differently or the count of what is left may
 * come or go. A resize only repeats the placing. Colours take a separate path, run at construction
 * and when the appearance changes. The update touches every child widget, so the constructor
 * creates them all before its first call.
 */
#include "ui/shared/loading_screen_view.h"

#include <QAccessible>
#include <QLabel>
#include <QProgressBar>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "platform/announcer.h"
#include "ui/shared/dialog_button.h"
#include "ui/shared/system_colours.h"
#include "ui/shared/tolo_walk_frames.h"

namespace glimra {

namespace {

const QString kTitle = QStringLiteral("Gathering your photos\u2026");
const QString kCancelTitle = QStringLiteral("Cancel");
const QString kCancelTip = QStringLiteral("Cancel (Esc)");
const QString kEllipsis = QStringLiteral("\u2026");
// The progress bar's track on the dark ground.
constexpr double kDarkTrackOpacity = 0.14;

QFont screenFont(double size, QFont::Weight weight = QFont::Normal) {
    QFont font;
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(weight);
    return font;
}

int lineCount(const QString& text, const QFont& font, double width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width decides how much text the line takes, so it has to be set before the next line
        // is created.
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

// An odd count gives its extra character to the tail: keeping 5 leaves 2 in front and 3 behind the
// ellipsis, 6 characters in all.
QString middleCut(const QString& text, int keep) {
    const int head = keep / 2;
    return text.left(head) + kEllipsis + text.right(keep - head);
}

}  // namespace

QString elidedToLines(const QString& text, const QFont& font, double width, int lines) {
    if (width <= 0 || lineCount(text, font, width) <= lines) return text;
    // The most characters kept around the cut that still fit.
    int lo = 0;
    int hi = int(text.size()) - 1;
    // A binary search that relies on more kept characters never taking fewer lines. The whole text
    // has already failed, so 10 characters start with a range of 0 to 9 and a first try of 5. The
    // middle is rounded up, or a range of 3 to 4 would try 3 for ever. If nothing fits, the
    // ellipsis alone is returned, without a check of its own.
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        if (lineCount(middleCut(text, mid), font, width) <= lines) lo = mid;
        else hi = mid - 1;
    }
    return middleCut(text, lo);
}

std::optional<double> loadingProgressFraction(const ScanProgress& value) {
    if (!value.total) return std::nullopt;
    // Keeps the division below from a total of zero. It comes before the stage is looked at, so an
    // empty total fills the bar even while listing.
    if (*value.total < 1) return 1.0;
    switch (value.stage) {
    case ScanProgress::Stage::sorting:
    case ScanProgress::Stage::firstImage: return 1.0;
    case ScanProgress::Stage::listing: return std::nullopt;
    // 30 done of 120 gives 0.25; a count that runs past the total stays at 1.
    case ScanProgress::Stage::details: return std::clamp(double(value.done) / double(*value.total), 0.0, 1.0);
    }
    return std::nullopt;
}

LoadingScreenView::Services LoadingScreenView::Services::standard() {
    Services services;
    // Posted past the coalescing, so a sentence waiting to be spoken ("Moved to
    // Bin") is not dropped by it.
    services.announce = [](const QString& text) { sharedAnnouncer().postDirectly(text); };
    return services;
}

LoadingScreenView::LoadingScreenView(OpenProgress* progress, Appearance* appearance, QWidget* parent)
    : LoadingScreenView(progress, appearance, Services::standard(), parent) {}

LoadingScreenView::LoadingScreenView(OpenProgress* progress, Appearance* appearance, Services services,
                                     QWidget* parent)
    : QWidget(parent), m_progress(progress), m_services(std::move(services)) {
    m_appearance.setAppearance(appearance);
    m_stage = new ToloStage(ToloState::loading, 0, true, true, m_services.stage, this);
    m_stage->setAppearance(appearance);

    m_title = new QLabel(kTitle, this);
    m_title->setFont(screenFont(kTitleFontSize, QFont::DemiBold));
    m_stageText = new QLabel(this);
    m_stageText->setFont(screenFont(kStageFontSize));
    m_stageText->setWordWrap(true);
    // Names of files and folders end up in this sentence, and plain text keeps a name with angle
    // brackets from being read as markup.
    m_stageText->setTextFormat(Qt::PlainText);
    m_bar = new QProgressBar(this);
    m_bar->setTextVisible(false);
    m_bar->setFixedWidth(int(kTextColumnWidth));
    m_count = new QLabel(this);
    m_left = new QLabel(this);
    for (QLabel* label : {m_count, m_left}) {
        // Digits of one width, so the counts do not jitter as they grow.
        QFont font = screenFont(kCountFontSize);
        font.setStyleHint(QFont::SansSerif);
        label->setFont(font);
        label->setTextFormat(Qt::PlainText);
    }
    m_cancel = new DialogButton(DialogButton::Look::bordered, kCancelTitle, this);
    m_cancel->setAppearance(appearance);
    m_cancel->setToolTip(kCancelTip);
    connect(m_cancel, &QAbstractButton::clicked, this, &LoadingScreenView::cancelRequested);

    if (m_progress) {
        connect(m_progress, &OpenProgress::valueChanged, this, &LoadingScreenView::follow);
        connect(m_progress, &OpenProgress::isFolderChanged, this, &LoadingScreenView::follow);
    }
    if (appearance) connect(appearance, &Appearance::changed, this, &LoadingScreenView::applyColours);
    applyColours();
    follow();
}

void LoadingScreenView::setName(const QString& name) {
    m_name = name;
    // The whole screen is one element to assistive technology.
    setAccessibleName(QStringLiteral("Loading ") + name);
    // The stage sentence contains the name, so it has to be built, cut and placed again.
    follow();
}

double LoadingScreenView::stageHeight(double width, double height) {
    // The paddings, the gap and the text column take 32 + 24 + 300 = 356, so a screen no wider
    // than that leaves the mascot a height of 0. In a wide screen 300 high the limit is 300 - 32 =
    // 268, and from a height of 372 on it is 340.
    const double besideText = (width - 2 * kOuterPadding - kSpacing - kTextColumnWidth) / kWalkAspect;
    const double h = std::min({besideText, height - 2 * kOuterPadding, kLargestStage});
    return std::isfinite(h) ? std::max(h, 0.0) : 0.0;
}

void LoadingScreenView::follow() {
    // The pointer turns null when the progress object is deleted; the screen then shows a default
    // value, worded as for a folder.
    const ScanProgress value = m_progress ? m_progress->value() : ScanProgress{};
    const bool isFolder = m_progress ? m_progress->isFolder() : true;
    const QString sentence = progressStageText(isFolder, m_name, value.stage);
    m_stageText->setText(elidedToLines(sentence, m_stageText->font(), kTextColumnWidth, kStageLines));
    // The full sentence is offered as a tooltip only when the label had to cut it.
    m_stageText->setToolTip(sentence == m_stageText->text() ? QString() : sentence);
    const QString count = progressCountText(value);
    m_count->setText(count);
    const bool showsLeft = value.stage == ScanProgress::Stage::details && value.total;
    if (showsLeft) m_left->setText(formattedCount(std::max(0, *value.total - value.done)) + QStringLiteral(" left"));
    // Set before the placing at the end of this method, which leaves room for this line only when
    // it is shown.
    m_left->setVisible(showsLeft);
    if (const std::optional<double> fraction = loadingProgressFraction(value)) {
        m_bar->setRange(0, kBarSteps);
        // The fraction is spread over 1000 steps, so 0.25 becomes 250.
        m_bar->setValue(int(std::lround(*fraction * kBarSteps)));
    } else {
        // A range of nothing is the moving bar.
        m_bar->setRange(0, 0);
    }
    m_bar->setFormat(count);
    m_bar->setAccessibleDescription(count);
    arrange();
}

void LoadingScreenView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}

void LoadingScreenView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, such as when a minimised window is
    // restored, and are not announced again. The name should be set before the screen is shown, or
    // the sentence lacks it.
    if (!event->spontaneous() && m_services.announce) m_services.announce(QStringLiteral("Loading ") + m_name);
}

void LoadingScreenView::arrange() {
    const double h = stageHeight(width(), height());
    m_stage->setStageHeight(h);
    // Read only after the height is set, so the row is centred with the width the stage has now.
    const double pw = m_stage->width();
    const double w = kTextColumnWidth;

    const double titleH = m_title->sizeHint().height();
    const double stageTextH = m_stageText->heightForWidth(int(w));
    const double barH = m_bar->sizeHint().height();
    const double countH = m_count->sizeHint().height();
    // Asks whether the line would show once this screen does; plain visibility is false for every
    // child before the first show, when placing already runs. The height includes the gap above
    // the line, which is taken off again when the line is placed.
    const double leftH = m_left->isVisibleTo(this) ? kCountLineSpacing + m_left->sizeHint().height() : 0;
    const QSize cancel = m_cancel->sizeHint();
    const double columnH = titleH + kStageTextGap + stageTextH + kBarGap + barH + kCountGap + countH + leftH +
                           kCancelGap + cancel.height();

    // The row (stage, gap, column) centred in the whole screen.
    const double rowW = pw + kSpacing + w;
    // In a screen 900 wide with a stage of 300 the row is 624, so it starts at 138 and the column
    // at 462.
    const double x = (width() - rowW) / 2;
    m_stage->move(int(std::lround(x)), int(std::lround((height() - m_stage->height()) / 2.0)));
    const int left = int(std::lround(x + rowW - w));
    double y = (height() - columnH) / 2;
    const auto place = [&](QWidget* widget, double gap, double rowHeight, int rowWidth) {
        // The running position stays unrounded and each row rounds its own, so errors do not add
        // up down the column. A row added here must be added to the column height above as well,
        // or the column is no longer centred.
        y += gap;
        widget->setGeometry(left, int(std::lround(y)), rowWidth, int(std::lround(rowHeight)));
        y += rowHeight;
    };
    place(m_title, 0, titleH, int(w));
    place(m_stageText, kStageTextGap, stageTextH, int(w));
    place(m_bar, kBarGap, barH, int(w));
    place(m_count, kCountGap, countH, int(w));
    if (m_left->isVisibleTo(this)) place(m_left, kCountLineSpacing, leftH - kCountLineSpacing, int(w));
    place(m_cancel, kCancelGap, cancel.height(), cancel.width());
}

void LoadingScreenView::applyColours() {
    const AppearanceTraits traits = m_appearance.traits();
    const QColor label = SystemColours::label(traits);
    QPalette titlePalette = m_title->palette();
    titlePalette.setColor(QPalette::WindowText, label);
    m_title->setPalette(titlePalette);
    for (QLabel* dim : {m_stageText, m_count, m_left}) {
        QPalette palette = dim->palette();
        palette.setColor(QPalette::WindowText, withOpacity(label, kDimOpacity));
        dim->setPalette(palette);
    }
    // The bar's track follows the appearance; its fill is the accent.
    QPalette bar = QProgressBar().palette();
    // The palette starts from a fresh bar's, not from the current one, so the dark track does not
    // linger after a change back to light.
    if (traits.dark) {
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button}) {
            bar.setColor(role, withOpacity(Qt::white, kDarkTrackOpacity));
        }
    }
    bar.setColor(QPalette::Highlight, SystemColours::accent());
    m_bar->setPalette(bar);
}

}  // namespace glimra
