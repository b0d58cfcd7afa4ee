/*
 * Keeps the viewer's top bar in step with the model: file name or rename field, command buttons,
 * More menu and search field. Model signals lead to refresh(), which sets what is shown and then
 * lays it out, or to refreshButtons(), which updates the buttons and the search field's visibility
 * and width. Layout reads the visibility and widths set before it, so that order matters. Clicks
 * on the command buttons and menu entries alike go to the model's perform() with their tool. While
 * the view reports a collapsed toolbar, several buttons give way to the More menu.
 */
#include "ui/viewer/viewer_toolbar.h"

#include <QMenu>
#include <QPainter>
#include <QThreadPool>

#include "media/file_name_rules.h"
#include "media/transparent_backdrop_mode.h"
#include "model/viewer_model.h"
#include "platform/background_work.h"
#include "platform/text_helpers.h"
#include "platform/thread_priority.h"
#include "platform/worker_pools.h"
#include "model/shortcut.h"
#include "ui/shared/first_photo_gate.h"
#include "ui/shared/slideshow_icon.h"
#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"
#include "ui/shared/window_base.h"
#include "ui/viewer/file_name_label.h"
#include "ui/viewer/toolbar_button.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {

namespace {

using enum HoverTool;

const QString& kZoomOutTitle = commandRow(Command::zoomOut).title;
const QString& kZoomInTitle = commandRow(Command::zoomIn).title;
const QString& kCopyTitle = commandRow(Command::copyPhoto).title;
// A button opens its choices without the menu item's ellipsis.
const QString kShareTitle = QStringLiteral("Share");
// Compared with the model's title for the info command to learn whether the panel is shown, so it
// must match that wording exactly.
const QString kHideInfoTitle = QStringLiteral("Hide EXIF");
const QString& kShowInFolderTitle = commandRow(Command::showInFinder).title;
const QString kMoreTitle = QStringLiteral("More");
const QString kSlideshowFallbackSymbol = QStringLiteral("play.rectangle");
constexpr double kMenuSymbolPointSize = 12;

QString moveToBinTitle() { return QStringLiteral("Move to ") + binDisplayName(); }

// The tools of the buttons, in the bar's order.
constexpr std::array<HoverTool, 9> kButtonTools{tbZoomOut, tbZoomIn, tbBackground, tbSlideshow, tbCopy,
                                                tbShare,   tbInfo,   tbFinder,     tbTrash};

}  // namespace

// The closing refresh() touches the name, the buttons, the More button and the search field, so
// they must all exist by then.
ViewerToolbar::ViewerToolbar(ViewerView* view, FolderSearchField::CropStopFocus focusCropStop, QWidget* parent)
    : QWidget(parent), m_view(view), m_model(view->model()) {
    setObjectName(QStringLiteral("viewerToolbar"));
    setAccessibleName(QStringLiteral("Toolbar"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    m_name = new FileNameLabel(RenameSurface::titleBar, view->appearance(), this);
    // The name opens the rename field in its own place (a click, Return).
    m_name->setModel(m_model);
    connect(m_name, &FileNameLabel::editingChanged, this, &ViewerToolbar::refresh);
    // Paired with kButtonTools by index: the fourth symbol, for instance, is the slideshow's. A
    // tool added or moved there needs the same change here.
    const std::array<QString, 9> symbols{QStringLiteral("minus.magnifyingglass"), QStringLiteral("plus.magnifyingglass"),
                                         QStringLiteral("checkerboard.rectangle"), kSlideshowFallbackSymbol,
                                         QStringLiteral("doc.on.doc"), QStringLiteral("square.and.arrow.up"),
                                         QStringLiteral("info.circle"), QStringLiteral("folder"),
                                         QStringLiteral("trash")};
    for (size_t i = 0; i < kButtonTools.size(); ++i) m_buttons[i] = makeButton(kButtonTools[i], symbols[i]);
    // Drawn on a low-priority thread once the launch's photo is on screen; the
    // button shows its symbol until then.
    afterFirstPhoto(this, [this] {
        // Static, so all toolbars share one pool with a single worker instead of each making its
        // own.
        static QThreadPool* pool = newWorkerPool(1);
        runInBackground(
            *pool, WorkPriority::utility, this,
            [] {
                lowerToUtilityPriority();
                // The drawn pictures are preferred; those made from the slideshow icon's location
                // are tried only when drawing gave none. The work captures nothing, so it doesn't
                // touch the toolbar from its thread.
                QList<QImage> pictures = drawnSlideshowToolbarPictures();
                return pictures.isEmpty() ? slideshowToolbarPictures(slideshowIconURL()) : pictures;
            },
            [this](const QList<QImage>& pictures) {
                // With no pictures from either source the fallback symbol stays. Once set, the
                // custom icon is painted in its place.
                if (!pictures.isEmpty()) button(tbSlideshow)->setCustomIcon(slideshowToolbarIconOf(pictures));
            });
    });

    m_more = new ToolbarButton(view->appearance(), this);
    m_more->setSymbol(QStringLiteral("ellipsis.circle"));
    m_more->setTitle(kMoreTitle);
    m_more->setToolTip(QStringLiteral("Share, %1, %2").arg(kShowInFolderTitle, moveToBinTitle()));
    // One menu for the toolbar's lifetime; its entries are made anew at each opening.
    m_moreMenu = new QMenu(this);
    connect(m_more, &QAbstractButton::clicked, this, [this] { showMoreMenu(); });

    m_search = new FolderSearchField(m_model, std::move(focusCropStop), this);
    // What may run changes with the window's mode (a question, a session) and
    // the model's facts: the buttons follow the published command states.
    connect(m_model, &ViewerModel::modeChanged, this, &ViewerToolbar::refresh);
    connect(m_model, &ViewerModel::commandStatesChanged, this, &ViewerToolbar::refreshButtons);
    refresh();
}

ToolbarButton* ViewerToolbar::makeButton(HoverTool tool, const QString& symbol) {
    auto* button = new ToolbarButton(m_view->appearance(), this);
    button->setSymbol(symbol);
    // The tool is captured by value, as the parameter is gone by the time of a click.
    connect(button, &QAbstractButton::clicked, this, [this, tool] { m_model->perform(tool); });
    return button;
}

// Null for a tool that has no button here. The callers in this class use the result unchecked, so
// a tool they name must stay in kButtonTools.
ToolbarButton* ViewerToolbar::button(HoverTool tool) const {
    const auto found = std::find(kButtonTools.begin(), kButtonTools.end(), tool);
    return found == kButtonTools.end() ? nullptr : m_buttons[size_t(found - kButtonTools.begin())];
}

void ViewerToolbar::setRenameField(QWidget* field) {
    if (field == m_renameField) return;
    m_renameField = field;
    // setParent makes the toolbar the field's owner and hides the field; the refresh below decides
    // whether it shows.
    if (field) field->setParent(this);
    refresh();
}

// Small, and expanding: the top bar gives it the window's whole width (a wider
// hint would send it to the bar's overflow menu in a narrow window).
QSize ViewerToolbar::sizeHint() const { return {kMinimumHintWidth, kHeight}; }
// No minimum width, so the bar doesn't keep a narrow window from shrinking.
QSize ViewerToolbar::minimumSizeHint() const { return {0, kHeight}; }

QString ViewerToolbar::infoTitle() const { return m_model->commandTitle(Command::showInfo); }

// The full pass. layoutItems() comes after refreshButtons() because it skips hidden widgets and
// takes the search width set there.
void ViewerToolbar::refresh() {
    const std::optional<QString> current = m_model->currentURL();
    m_name->setURL(current.value_or(QString()));
    // A draft may belong to another rename surface; the field replaces the name only when the
    // draft is the title bar's and a field has been given.
    const bool renaming = m_renameField && m_model->renameDraft() &&
                          m_model->renameSurface() == RenameSurface::titleBar;
    m_name->setVisible(current && !renaming);
    if (m_renameField) m_renameField->setVisible(renaming);
    refreshButtons();
    // Typing a search moves the photo: not behind a question, in a session or
    // a slideshow. With the view's pass, once the screens it replaces are
    // gone: the keyboard of a hidden control never falls into the field.
    m_search->setEnabled(m_model->commandState(Command::find).enabled);
    layoutItems();
    update();
}

void ViewerToolbar::refreshButtons() {
    const ViewerModel& model = *m_model;
    const bool files = !model.allFiles().isEmpty();
    const bool current = model.currentURL().has_value();
    const bool failed = m_view->showsLoadFailure();
    const bool video = model.currentMedia().kind == MediaKind::video;
    const bool collapsed = m_view->collapsedToolbar();
    // Transparency that isn't known yet counts as none.
    const bool hasTransparency = m_view->transparency() && m_view->transparency()->hasTransparency;

    // Presence.
    const auto present = [&](HoverTool tool) {
        // Without files the bar has no command buttons at all.
        if (!files) return false;
        switch (tool) {
            case tbZoomOut:
            case tbZoomIn:
                return !failed;
            case tbBackground:
                return !failed && hasTransparency && !video;
            case tbSlideshow:
                // The slideshow button stays through a failed load and a collapsed bar. Collapsed
                // on a failed photo, it is the only command button left beside More.
                return true;
            case tbCopy:
                return !collapsed && !failed;
            default:
                return !collapsed;
        }
    };
    // Whether each may run is the command table's; the bar adds only whether it
    // hosts the info panel.
    const auto enabled = [&](HoverTool tool) {
        // This test comes first because commandOf(tool) is dereferenced below.
        if (!model.hasToolCommand(tool)) return false;
        if (tool == tbInfo && !m_view->hostsInfoPanel()) return false;
        return model.commandState(*commandOf(tool)).enabled;
    };

    for (size_t i = 0; i < kButtonTools.size(); ++i) {
        const HoverTool tool = kButtonTools[i];
        ToolbarButton* b = m_buttons[i];
        // Hidden buttons are updated too, so they are right as soon as they show again.
        b->setVisible(present(tool));
        b->setEnabled(enabled(tool));
        // The placeholder Share (no current file) never draws the ring.
        b->setFocusedStop(m_view->isToolFocused(tool) && (tool != tbShare || current));
    }

    button(tbZoomOut)->setTitle(kZoomOutTitle);
    button(tbZoomOut)->setToolTip(shortcutTooltip(kZoomOutTitle, Shortcut::zoomOut));
    button(tbZoomIn)->setTitle(kZoomInTitle);
    button(tbZoomIn)->setToolTip(shortcutTooltip(kZoomInTitle, Shortcut::zoomIn));

    const TransparentBackdropMode mode = model.transparentBackdrop();
    const bool checker = mode == TransparentBackdropMode::checker;
    ToolbarButton* backdrop = button(tbBackground);
    // The checkerboard is told in three ways: the tint for the eye, the title and the accessible
    // value for assistive tools. All follow the same flag.
    backdrop->setTinted(checker);
    backdrop->setToolTip(shortcutTooltip(backdropHelpText(mode), Shortcut::transparentBackground));
    backdrop->setTitle(QStringLiteral("Transparent background: ") +
                       (checker ? QStringLiteral("Checkerboard") : QStringLiteral("None")));
    backdrop->setAccessibleValue(checker ? QStringLiteral("On") : QStringLiteral("Off"));

    const QString slideshowTitle = model.commandTitle(Command::toggleSlideshow);
    button(tbSlideshow)->setTitle(slideshowTitle);
    button(tbSlideshow)->setToolTip(shortcutTooltip(slideshowTitle, Shortcut::toggleSlideshow));

    button(tbCopy)->setTitle(kCopyTitle);
    button(tbCopy)->setToolTip(shortcutTooltip(kCopyTitle, Shortcut::copyPhoto));
    button(tbShare)->setTitle(kShareTitle);
    button(tbShare)->setToolTip(kShareTitle);

    const QString info = infoTitle();
    ToolbarButton* infoButton = button(tbInfo);
    infoButton->setTitle(info);
    infoButton->setToolTip(shortcutTooltip(info, Shortcut::showInfo));
    // The title offers to hide the panel only while it is shown, so it also picks the filled
    // symbol and the selected trait.
    infoButton->setSymbol(info == kHideInfoTitle ? QStringLiteral("info.circle.fill") : QStringLiteral("info.circle"));
    infoButton->setSelectedTrait(info == kHideInfoTitle);

    button(tbFinder)->setTitle(kShowInFolderTitle);
    button(tbFinder)->setToolTip(shortcutTooltip(kShowInFolderTitle, Shortcut::showInFinder));
    const QString binTitle = moveToBinTitle();
    button(tbTrash)->setTitle(binTitle);
    // When the model gives a reason why the photo can't go to the bin, the tooltip shows it
    // instead of the shortcut.
    button(tbTrash)->setToolTip(
        model.commandUnavailableReason(Command::moveToBin).value_or(shortcutTooltip(binTitle, Shortcut::moveToBin)));

    m_more->setVisible(files && collapsed);
    const std::optional<HoverTool> focused = model.focusedTool();
    // These tools have no visible button while the bar is collapsed, so More draws the ring for
    // them.
    m_more->setFocusedStop(collapsed && focused &&
                           (*focused == tbCopy || *focused == tbShare || *focused == tbFinder || *focused == tbTrash));

    m_search->setVisible(files);
    // The width is set before any layout, since layoutItems() places the search field by it.
    m_search->setFixedWidth(collapsed ? kCollapsedSearchWidth : kSearchWidth);
}

// Leading: the name. Trailing: the search field. The command groups sit in the
// middle, or against the search field while collapsed.
void ViewerToolbar::layoutItems() {
    const int side = ToolbarButton::kMinimumSide;
    const int top = (height() - side) / 2;
    std::vector<std::vector<QWidget*>> groups;
    const auto group = [&](std::initializer_list<QWidget*> widgets) {
        std::vector<QWidget*> shown;
        for (QWidget* w : widgets) {
            // isHidden() tells only whether a widget was hidden itself. isVisible() would be false
            // for all of them until the window is shown, and the first layout would find no
            // buttons.
            if (!w->isHidden()) shown.push_back(w);
        }
        // An empty group is dropped so that it leaves no double gap, and so that size() - 1 below
        // can't wrap around.
        if (!shown.empty()) groups.push_back(shown);
    };
    group({button(tbZoomOut), button(tbZoomIn)});
    group({button(tbBackground)});
    group({button(tbSlideshow)});
    group({m_more});
    group({button(tbCopy), button(tbShare)});
    group({button(tbInfo), button(tbFinder), button(tbTrash)});

    int groupsWidth = 0;
    // A group of two takes 2 x 28 and one button gap; three groups add two group gaps between
    // them.
    for (const auto& g : groups) groupsWidth += int(g.size()) * side + int(g.size() - 1) * kButtonSpacing;
    if (!groups.empty()) groupsWidth += int(groups.size() - 1) * kGroupSpacing;

    const int searchWidth = m_search->isHidden() ? 0 : m_search->width();
    // With the search field hidden this is simply the right margin's edge.
    const int searchX = width() - kEdgeMargin - searchWidth;
    if (!m_search->isHidden()) {
        m_search->setGeometry(searchX, (height() - FolderSearchField::kHeight) / 2, searchWidth,
                              FolderSearchField::kHeight);
    }

    // Collapsed, the groups end one group gap before the search field. Otherwise they are centred
    // on the whole bar, not on the room left between the name and the search field, so a longer
    // name doesn't move them.
    int x = m_view->collapsedToolbar() ? searchX - kGroupSpacing - groupsWidth : (width() - groupsWidth) / 2;
    const int groupsStart = x;
    for (const auto& g : groups) {
        for (QWidget* w : g) {
            w->setGeometry(x, top, side, side);
            x += side + kButtonSpacing;
        }
        // The inner loop has already stepped one button gap past the last button, so only the
        // difference is added.
        x += kGroupSpacing - kButtonSpacing;
    }

    // The name may reach up to the first group, or to the search field when no group shows; a bar
    // too narrow for that gives it zero width instead of a negative one.
    const int nameRoom = std::max(0, (groups.empty() ? searchX : groupsStart) - kNameGap - kEdgeMargin);
    const QRect nameArea(kEdgeMargin, 0, nameRoom, height());
    // The label is no wider than it needs, which leaves the bar beside a short name free. The
    // rename field below gets all the room for typing.
    m_name->setGeometry(nameArea.x(), nameArea.y(), std::min(nameRoom, m_name->idealWidth()), nameArea.height());
    if (m_renameField) {
        const int fieldHeight = std::min(height(), m_renameField->sizeHint().height());
        m_renameField->setGeometry(nameArea.x(), (height() - fieldHeight) / 2, nameRoom, fieldHeight);
    }
}

// Rebuilt on each call, so titles, enabled states and the ink follow the present model and
// appearance. clear() deletes the old actions, which the menu owns, and their connections go with
// them.
QMenu* ViewerToolbar::moreMenu() {
    m_moreMenu->clear();
    const ViewerModel& model = *m_model;
    const bool current = model.currentURL().has_value();
    const QColor ink = SystemColours::label(m_view->traits());
    const auto add = [&](const QString& title, const QString& symbol, HoverTool tool) {
        QAction* action = m_moreMenu->addAction(symbolIcon(symbol, kMenuSymbolPointSize, ink), title);
        action->setEnabled(model.hasToolCommand(tool) && model.canRun(*commandOf(tool)) &&
                           (tool != tbInfo || m_view->hostsInfoPanel()));
        // Only a command with a reason gets this tooltip; it explains an entry that can't be used.
        if (const std::optional<QString> reason = model.commandUnavailableReason(*commandOf(tool))) {
            action->setToolTip(*reason);
        }
        connect(action, &QAction::triggered, this, [this, tool] { m_model->perform(tool); });
    };
    // QMenu doesn't show the tooltips of its actions unless told to.
    m_moreMenu->setToolTipsVisible(true);
    // Copy is left out for a photo that failed to load and Share when there is no current file.
    // The other three stay listed and are at most disabled.
    if (!m_view->showsLoadFailure()) add(kCopyTitle, QStringLiteral("doc.on.doc"), tbCopy);
    if (current) add(kShareTitle, QStringLiteral("square.and.arrow.up"), tbShare);
    const QString info = infoTitle();
    add(info, info == kHideInfoTitle ? QStringLiteral("info.circle.fill") : QStringLiteral("info.circle"), tbInfo);
    add(kShowInFolderTitle, QStringLiteral("folder"), tbFinder);
    add(moveToBinTitle(), QStringLiteral("trash"), tbTrash);
    return m_moreMenu;
}

void ViewerToolbar::showMoreMenu() {
    QMenu* menu = moreMenu();
    // Opens at the button's lower left corner. popup() returns at once, so the menu has to outlive
    // this call, as a member does.
    menu->popup(m_more->mapToGlobal(QPoint(0, m_more->height())));
}

void ViewerToolbar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The items are placed by hand, so a new width needs a new pass; what is shown doesn't change
    // here.
    layoutItems();
}

void ViewerToolbar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const AppearanceTraits traits = m_view->traits();
    // In a translucent view the bar leaves its ground unfilled; the separator is drawn either way.
    if (!m_view->drawsTranslucent()) painter.fillRect(rect(), windowGround(traits));
    painter.setPen(SystemColours::separator(traits));
    // Half a pixel above the foot, the line is centred in the bar's last row: for a height of 40
    // it runs at 39.5, between 39 and 40.
    painter.drawLine(QPointF(0, height() - 0.5), QPointF(width(), height() - 0.5));
}

}  // namespace glimra
