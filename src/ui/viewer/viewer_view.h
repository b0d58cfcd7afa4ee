#pragma once
// The main view of a viewer window: everything inside the window from the
// backdrop behind the photo to the bars over it. It holds the window-local view
// state (the pan offset, hover and drop flags; the photo shown is its
// document's, model/photo_document.h) and changes the model only through its
// methods. Every region of the window plugs in here; a region whose view has
// not been built yet stays empty.
//
// One class, its methods spread over files by concern:
//   viewer_view.cpp          creation, settings and appearance, derived values, the render pass
//   viewer_view_layout.cpp   composition: backdrop, content state, regions
//   viewer_view_loading.cpp  following the photo document (model/photo_document.h)
//   viewer_view_zoom.cpp     zoom and pan geometry, zoom requests, the zoom animation
//   viewer_view_canvas.cpp   the canvas's gestures: pan, pinch, double-click, drag-out, hover
//   viewer_view_scroll.cpp   scroll-wheel browsing over the content area
//   viewer_view_drop.cpp     the window as a drop target and its overlay
//   viewer_view_media.cpp    the moving pictures in the canvas: animations, the video and its bar
//   viewer_view_overlays.cpp the floating overlays over the content: bars, badges, toast
//   viewer_view_slideshow.cpp the slide timer and the slideshow's progress line
//   viewer_view_window.cpp   the window's title, content width, top bar layout and its keyboard stops
//   viewer_view_banner.cpp   the top banner slot, the shortcuts sheet and the "Copied" feedback
//   viewer_view_info.cpp     the info panel beside the photo and the window's width for it
//
// Main thread only. Model changes are gathered and acted on once per turn of the
// event loop (render()), so that a list and its position assigned one after the
// other count as one change, the way a declarative view sees them.

#include <QElapsedTimer>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "media/animation_playback.h"
#include "media/decoded_image.h"
#include "media/pixel_dimensions.h"
#include "media/transparency_info.h"
#include "model/hover_tool.h"
#include "model/photo_document.h"
#include "model/zoom_request.h"
#include "platform/appearance.h"
#include "platform/clock.h"
#include "ui/shared/appearance_follower.h"
#include "ui/shared/window_metrics.h"
#include "ui/viewer/photo_load_key.h"
#include "ui/viewer/photo_transition_painter.h"
#include "ui/viewer/pointer_tracker.h"
#include "ui/viewer/scroll_event.h"
#include "ui/viewer/zoom_geometry.h"

class QVariantAnimation;
class QWindow;

namespace glimra {

class AnimatedImageView;
class BottomBar;
class EditToolGroup;
class EmptyStateView;
class LoadingScreenView;
class NoResultsView;
class RecentFolders;
class PhotoCanvas;
class Preferences;
class ThumbnailLoader;
class ToolbarVisibility;
class BarAutoHide;
class SlideTimer;
class SlideshowBadge;
class SlideshowControls;
class NavigationArrows;
class SlideshowTransitionView;
class SlideshowProgressLine;
class DropOverlay;
class ScrollCatcher;
class ToastOverlay;
class UnreadableImageView;
class ViewerModel;
class ViewerToolbar;
class VideoSession;

// What the view uses of the rest of the program; tests replace each piece.
struct ViewerViewServices {
    Preferences* preferences = nullptr;
    // The decode bound of a window (its long side in device pixels, 1024...6144),
    // which the view reports to the model.
    std::function<int(QWidget* window)> windowBound;
    // The filmstrip's pictures.
    ThumbnailLoader* thumbnails = nullptr;
    // Moves the keyboard to a crop handle stop of the window (0 first, 7 last);
    // Tab in the search field tries it first while cropping.
    std::function<bool(int index, QWidget* window)> focusCropStop;
    // The program's Open dialog (the empty window's Open button); without it the
    // button does nothing.
    std::function<void()> showOpenPanel;
    // The recent folders the empty window lists; without them it lists none.
    RecentFolders* recents = nullptr;
    // The picture of a video session and its control bar (the video views; the
    // program brings them). Without them a video shows its poster frame only.
    std::function<QWidget*(VideoSession* session, QWidget* parent)> makeVideoPicture;
    std::function<QWidget*(VideoSession* session, QWidget* parent)> makeVideoControlBar;
    // What animated images play with.
    AnimationPlayback::Services animations = AnimationPlayback::Services::standard();

    static ViewerViewServices standard();
};

class ViewerView : public QWidget {
    Q_OBJECT
public:
    // Swap animations of the photo canvas.
    static constexpr double kSlideshowSwapSeconds = 0.6;
    static constexpr double kTravelSwapSeconds = 0.15;
    // Bottom bar heights: status row alone, status row with filmstrip.
    static constexpr double kStatusRowHeight = 44;
    static constexpr double kBottomBarHeight = 120;
    static constexpr double kEditBarInset = 72;
    static constexpr double kVideoBarInset = 64;
    static constexpr int kMinimumWidthWithPanel = 960;
    // The info panel at the trailing edge and the divider before it.
    static constexpr int kInfoPanelWidth = 280;
    static constexpr int kInfoDividerWidth = 1;
    // The top bar collapses below the first width and expands again only at the second.
    static constexpr double kToolbarCollapseBelow = 909;
    static constexpr double kToolbarExpandAt = 929;
    // The window title: the file's name cut to this length, else the program's name.
    static constexpr int kTitleNameLength = 24;

    // Which of the content states shows, tested in this order.
    enum class ContentState { loadingScreen, blank, noResults, emptyState, canvas };

    // The floating overlays over the content, in the order they are attached:
    // each later one lies above the earlier ones.
    enum class Overlay { editTools, videoBar, slideshowControls, slideshowIndicator, toast, cropBar, markupBar, bottomBar };
    static constexpr int kOverlayCount = 8;
    // Overlay placement.
    static constexpr int kBottomBarPadding = 8;
    static constexpr int kSlideshowControlsBottom = 24;
    static constexpr int kSlideshowIndicatorBottom = 88;
    static constexpr int kEditBarGap = 12;

    ViewerView(ViewerModel* model, bool holdsBlank, QWidget* parent = nullptr);
    ViewerView(ViewerModel* model, bool holdsBlank, ViewerViewServices services, Appearance* appearance,
               QWidget* parent = nullptr);
    ~ViewerView() override;

    ViewerModel* model() const { return m_model; }
    PhotoCanvas* canvas() const { return m_canvas; }
    BottomBar* bottomBar() const { return m_bottomBar; }
    ToastOverlay* toastOverlay() const { return m_toastOverlay; }
    // The floating capsule of edit buttons.
    EditToolGroup* editTools() const { return m_editTools; }
    SlideTimer* slideTimer() const { return m_slideTimer; }
    SlideshowControls* slideshowControls() const { return m_slideshowControls; }
    // The Previous and Next chevrons over the photo.
    NavigationArrows* navigationArrows() const { return m_arrows; }
    SlideshowBadge* slideshowBadge() const { return m_slideshowBadge; }
    BarAutoHide* barAutoHide() const { return m_barAutoHide; }
    SlideshowTransitionView* transitionView() const { return m_transitionView; }
    SlideshowProgressLine* progressLine() const { return m_progressLine; }
    // What the slide timer waits on now.
    SlideshowTick slideshowTick() const;
    // The window's top bar; the window places it above the view.
    ViewerToolbar* toolbar() const;
    // In place of the canvas while the current file gave nothing; none before
    // the window's first failure.
    UnreadableImageView* unreadableView() const { return m_unreadable; }
    // The loading screen and the empty-window screen; none before they first show.
    LoadingScreenView* loadingScreen() const { return m_loadingScreen; }
    EmptyStateView* emptyScreen() const { return m_emptyScreen; }
    // In place of the canvas while a search matches nothing; none before that first happens.
    NoResultsView* noResultsView() const { return m_noResults; }
    Appearance* appearance() const { return m_appearance.appearance(); }
    AppearanceTraits traits() const { return m_appearance.traits(); }

    bool holdsBlank() const { return m_holdsBlank; }
    void setHoldsBlank(bool holdsBlank);

    // ---- State (the fields other views of the window read and write) ----

    // The photo shown, its failure and its transparency facts: the model's
    // document's.
    PhotoDocument* document() const;
    const std::optional<DecodedImage>& image() const { return document()->image(); }
    const std::optional<QString>& shownURL() const { return document()->shownURL(); }
    const std::optional<QString>& failedURL() const { return document()->failedURL(); }
    std::optional<DecodeFailure> failure() const { return document()->failure(); }
    const std::optional<QString>& failureNote() const { return document()->failureNote(); }
    const std::optional<TransparencyInfo>& transparency() const { return document()->transparency(); }
    const std::optional<QString>& transparencyURL() const { return document()->transparencyURL(); }
    QPointF offset() const { return m_offset; }
    QPointF lastOffset() const { return m_lastOffset; }
    PointerTracker& pointer() { return *m_pointer; }
    std::optional<double> pinchStartZoom() const { return m_pinchStartZoom; }
    double contentWidth() const { return m_contentWidth; }
    bool collapsedToolbar() const { return m_collapsedToolbar; }
    std::optional<double> panelWindowWidth() const { return m_panelWindowWidth; }
    bool fullScreen() const { return m_fullScreen; }
    bool photoHovered() const { return m_photoHovered; }
    // The pointer came onto the photo or left it (the canvas reports it).
    void setPhotoHovered(bool hovered);
    bool dropTargeted() const { return m_dropTargeted; }
    bool barVisible() const { return m_barVisible; }
    double bannerHeight() const { return m_bannerHeight; }
    const DimensionsAnswer& dimensions() const { return document()->dimensions(); }
    QString mouseWheelMode() const { return m_mouseWheelMode; }
    bool translucentSetting() const { return m_translucentSetting; }

    // ---- Derived values (viewer_view.cpp) ----

    bool isTranslucent() const;
    // The window is drawn translucent: it wants to be and the window system
    // composes it (the window says so).
    bool drawsTranslucent() const { return m_windowComposited && isTranslucent(); }
    void setWindowComposited(bool composited);
    bool infoPanelVisible() const;
    bool showsLoadFailure() const;
    bool hasNoPicture() const;
    bool videoBarShown() const;
    // Kept free at the bottom for the bars: 0, 44 or 120.
    double bottomBarHeight() const;
    double bottomInset() const;
    // While a crop or markup holds the photo, the room a bar hung from the top
    // (the update or offer bar) takes: the photo lies below it, so that every
    // handle and every part of the photo stays within reach.
    double topInset() const;
    ContentState contentState() const;
    bool isVideo() const;

    // ---- Window, title and top bar (viewer_view_window.cpp) ----

    static QString windowTitleFor(const std::optional<QString>& url);
    // Stores the content width and re-evaluates the top bar's collapse.
    void trackContentWidth(double width);
    // The collapse test with hysteresis over the stored width.
    bool isToolbarCollapsed() const;
    // Whether a top-bar button draws its ring: the file buttons never do while
    // collapsed (the More button draws it for them).
    bool isToolFocused(HoverTool tool) const;
    // The top-bar buttons Tab can reach, in their order.
    QList<HoverTool> toolbarFocusStops() const;
    // The width of the visible window's content; none while the window is
    // minimised or hidden (the info panel shows only while it is set).
    void updatePanelWindowWidth();
    // The info panel's region of the window; its button stays disabled without it.
    bool hostsInfoPanel() const { return m_infoPanel != nullptr; }

    // ---- Info panel host (viewer_view_info.cpp) ----

    // Puts the window's info panel at the trailing edge, beside the photo (the
    // view takes it as a child); it shows while infoPanelVisible().
    void setInfoPanel(QWidget* panel);
    QWidget* infoPanel() const { return m_infoPanel; }
    // The width of the main composition: the view without the panel and its divider.
    int compositionWidth() const;
    // The main composition's place in the view: the drop target and its overlay.
    QRect compositionRect() const;
    // The panel's own close button: hides it and stores the choice.
    void closeInfoPanel();
    // Runs fitWindowToPanel one turn of the event loop later, after the update
    // that carried the change.
    void scheduleWindowFit(bool open);
    // Sets the minimum width for the panel and, when it opens outside full
    // screen, widens the window until the panel fits, kept on the screen.
    void fitWindowToPanel(bool open);
    // The window frame that leaves a content width of kMinimumWidthWithPanel:
    // widened by what is missing, keeping its origin unless that crosses the
    // visible area's right edge (then moved left, never past its left edge).
    static QRect fittedWindowFrame(QRect frame, int contentWidth, QRect visibleArea);

    // ---- Banner, shortcuts sheet, copy feedback (viewer_view_banner.cpp) ----

    // Room left above and below the shortcuts sheet, and its height without a window.
    static constexpr int kShortcutsSheetWindowMargin = 40;
    static constexpr int kShortcutsSheetFallbackHeight = 560;

    // The top banner slot: the application hangs the update bar or the
    // default-app offer bar here (the view takes it over; null takes it down).
    // Toasts hang below it.
    void setBanner(QWidget* banner);
    QWidget* banner() const { return m_banner; }
    // The most height the shortcuts sheet may take in this window now.
    double shortcutsSheetMaxHeight() const;
    // The sheet shown while the model's showShortcuts is on.
    QWidget* shortcutsSheetDialog() const { return m_shortcutsDialog; }
    // After the info panel copied a value: "Copied" spoken, and shown as a toast
    // outside a slideshow and full screen.
    void showCopiedToast();

    // ---- Photo loading (viewer_view_loading.cpp) ----

    // The window's decode bound.
    int windowBound() const;
    // How long the change to the last swapped-in photo animates: 0.6 s in a
    // slideshow with a transition, 0.15 s after a step that travels, else 0.
    double swapAnimationSeconds() const;
    double lastSwapSeconds() const { return m_swapSeconds; }

    // ---- Zoom and pan (viewer_view_zoom.cpp) ----

    // Canvas-local rectangles of the photo: fitted (zoom 1) and as displayed.
    QRectF fittedImageRect(QSizeF canvas) const;
    QRectF displayedImageRect(QSizeF canvas) const;
    QPointF clampedOffset(QPointF offset, double zoom, QSizeF canvas) const;
    // Zooms to the target about a canvas point; animated unless Reduce Motion.
    void zoomTo(double target, QPointF point, QSizeF canvas, bool animated);
    void applyZoomRequest(const ZoomRequest& request, QSizeF canvas);
    void wheelPan(const ScrollEvent& event);
    void wheelZoom(const ScrollEvent& event);
    // What the canvas draws this frame: the zoom and offset on their way to the
    // model's values while an animation runs.
    zoom::ZoomState presentedZoom() const { return m_presented; }
    bool zoomAnimating() const;

    // ---- Scroll-wheel browsing (viewer_view_scroll.cpp) ----

    // What a scroll over the content area does; true when it was used.
    bool handleScroll(const ScrollEvent& event);
    ScrollCatcher* scrollCatcher() const { return m_scrollCatcher; }

    // ---- Moving pictures (viewer_view_media.cpp) ----

    // The animation plays: an animated image not paused, and no slideshow paused.
    bool animationIsPlaying() const;
    // Over the canvas while the current file is animated and shown.
    AnimatedImageView* animatedView() const { return m_animatedView.get(); }
    // The animation's frame covers the still picture.
    bool animationCovers() const;
    // Over the canvas while the session plays the file the canvas shows.
    QWidget* videoPicture() const { return m_videoPicture.get(); }
    // In its overlay while the session plays the current file outside a slideshow.
    QWidget* videoControlBar() const { return m_videoBar.get(); }

    // ---- Drop target (viewer_view_drop.cpp) ----

    DropOverlay* dropOverlay() const { return m_dropOverlay; }

    // ---- Floating overlays (viewer_view_overlays.cpp) ----

    // Puts a view in an overlay's place (null empties it); the view is shown
    // while its overlay exists and laid out in its place.
    void setOverlay(Overlay overlay, QWidget* widget);
    QWidget* overlay(Overlay overlay) const { return m_overlays[size_t(overlay)]; }
    // Whether the overlay is in the window now (by the model and the view state).
    bool overlayExists(Overlay overlay) const;
    // Where a view of that size sits in its overlay's place.
    QRect overlayRect(Overlay overlay, QSize size) const;
    // The edit capsule is seen and takes clicks with the bars, or while a
    // keyboard user is on one of the window's tools.
    bool editToolsReachable() const;

    // ---- Edit canvases (viewer_view_overlays.cpp) ----

    // A crop or markup canvas over the photo: laid over the canvas's area and
    // told the photo's fitted rectangle there (canvas coordinates) whenever it
    // changes. The view holds it weakly; deleting it takes it away.
    using ImageRectSink = std::function<void(const QRectF& imageRect)>;
    void addEditCanvas(QWidget* canvas, ImageRectSink setImageRect);

    // ---- Canvas input (viewer_view_canvas.cpp) ----

    void pointerMoved(QPointF point);
    void pointerLeft();
    // A drag of at least the pan distance: translation from its start.
    void panChanged(QPointF translation);
    void panEnded();
    void pinchChanged(double scale, QPointF point);
    void pinchEnded();
    void doubleClicked(QPointF point);
    void canvasResized(QSizeF size);
    // The photo can be dragged out of the window as a file right now.
    bool dragOutEnabled() const;
    // The file a drag out carries.
    std::optional<QString> dragOutURL() const;
    // The canvas's cursor for the pointer over it.
    Qt::CursorShape hoverCursor() const;
    // Whether the backdrop behind a transparent photo shows.
    bool showsTransparencyBackdrop() const;

signals:
    // A decoded photo was swapped in and is about to be painted.
    void photoShown(const QString& url);
    // The canvas painted the shown photo for the first time since it was swapped in.
    void photoPainted(const QString& url);
    // A drag of files began or stopped hovering the window (the empty window shows it).
    void dropTargetedChanged(bool targeted);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The photo's context menu, for a click anywhere the filmstrip does not take.
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    friend class PhotoCanvas;

    // viewer_view.cpp
    void connectModel();
    void readSettings();
    void scheduleRender();
    void render();

    // viewer_view_layout.cpp
    void buildRegions();
    void layoutRegions();
    // What the view itself paints behind its children: it repaints only when
    // this changes, not on every render.
    struct BackdropLook {
        // None while a translucent window's ground shows through.
        std::optional<QColor> fill;
        bool scrim = false;
        QRect divider;
        QColor dividerColour;
        bool operator==(const BackdropLook&) const = default;
    };
    BackdropLook backdropLook() const;
    void applyContentState();
    void buildUnreadableView();
    void buildLoadingScreen();
    void buildEmptyScreen();
    void buildNoResultsView();
    // Puts a content view right above the canvas, under everything laid over it.
    void placeOverCanvas(QWidget* view);

    // viewer_view_loading.cpp
    void connectDocument();
    void showLoadedPhoto(const QString& url);
    // A step that travels: what the canvas shows as it starts is where its
    // transition leaves from.
    void takeStepPicture();
    void playStepTransition();
    // Tells the model the window's decode bound and how large the photo is
    // shown (a drawing is drawn again).
    void reportPhotoSize();
    void photoWasPainted();

    // viewer_view_scroll.cpp
    void buildScrollCatcher();

    // viewer_view_media.cpp
    void applyMedia();
    void applyWindowGround();
    // The video bar follows the window's command states.
    void followVideoControls();
    // The animation and the video's picture over the photo as displayed, zoom
    // and pan included: a video plays in its poster frame's place.
    void placeMovingPictures();

    // viewer_view_drop.cpp
    void buildDropTarget();
    void setDropTargeted(bool targeted);
    void applyDropOverlay();

    // viewer_view_overlays.cpp
    void buildOverlays();
    // Takes the keyboard back from a control that is no longer on screen.
    void keepFocusOnScreen();
    void applyNavigationArrows();
    // viewer_view_slideshow.cpp
    void buildSlideshow();
    void applySlideshow();
    void buildSlideshowOverlays();
    void barOpacityChanged(double opacity);
    void rememberSlide();
    void slideShown();
    void layoutOverlays();
    void layoutEditCanvases();

    // viewer_view_window.cpp
    void buildToolbar();
    // Starts following the window the view is shown in.
    void adoptWindow();
    void followPointerWindow();
    void renderWindowFacts();
    void reevaluateToolbarCollapse();

    // viewer_view_banner.cpp
    void layoutBanner();
    void followShowShortcuts();
    // viewer_view_info.cpp
    void applyInfoPanel();
    void layoutInfoPanel();
    // The line between the composition and the info panel; empty while it is hidden.
    QRect infoDividerRect() const;

    // viewer_view_zoom.cpp
    void setOffsets(QPointF offset);
    void presentZoom(zoom::ZoomState target, bool animated);
    QSizeF fittedSize(QSizeF canvas) const;
    QSizeF canvasSize() const;

    ViewerModel* m_model;
    ViewerViewServices m_services;
    AppearanceFollower m_appearance;
    Clock& m_clock;

    // Regions.
    PhotoCanvas* m_canvas = nullptr;
    UnreadableImageView* m_unreadable = nullptr;
    LoadingScreenView* m_loadingScreen = nullptr;
    EmptyStateView* m_emptyScreen = nullptr;
    NoResultsView* m_noResults = nullptr;
    ScrollCatcher* m_scrollCatcher = nullptr;
    DropOverlay* m_dropOverlay = nullptr;
    // The moving pictures, each made for one file or session and gone with it
    // at once (a player view going stops its drawing).
    std::unique_ptr<AnimatedImageView> m_animatedView;
    std::unique_ptr<QWidget> m_videoPicture;
    std::unique_ptr<QWidget> m_videoBar;
    QPointer<VideoSession> m_videoPictureSession;
    QPointer<VideoSession> m_videoBarSession;
    ToolbarVisibility* m_toolbarVisibility = nullptr;
    BottomBar* m_bottomBar = nullptr;
    ToastOverlay* m_toastOverlay = nullptr;
    SlideTimer* m_slideTimer = nullptr;
    SlideshowControls* m_slideshowControls = nullptr;
    NavigationArrows* m_arrows = nullptr;
    SlideshowBadge* m_slideshowBadge = nullptr;
    BarAutoHide* m_barAutoHide = nullptr;
    SlideshowTransitionView* m_transitionView = nullptr;
    // The slideshow's photo on screen, where the next change leaves from.
    std::optional<DecodedImage> m_lastSlide;
    double m_barOpacity = 1;
    SlideshowProgressLine* m_progressLine = nullptr;
    QPointer<ViewerToolbar> m_toolbar;
    QPointer<QWidget> m_observedWindow;
    // The platform window the view is in: every pointer movement over the
    // composition, whichever child is under it, shows the bars.
    QPointer<QWindow> m_pointerWindow;
    QPointer<QWidget> m_infoPanel;
    bool m_seenInfoPanelVisible = false;
    std::array<QPointer<QWidget>, kOverlayCount> m_overlays;
    EditToolGroup* m_editTools = nullptr;
    struct EditCanvas {
        QPointer<QWidget> widget;
        ImageRectSink setImageRect;
    };
    std::vector<EditCanvas> m_editCanvases;

    // Window-local state.
    bool m_holdsBlank;
    double m_contentWidth = kDefaultWindowSize.width();
    bool m_collapsedToolbar = false;
    std::optional<double> m_panelWindowWidth;
    QPointF m_offset;
    QPointF m_lastOffset;
    std::shared_ptr<PointerTracker> m_pointer = std::make_shared<PointerTracker>();
    std::optional<double> m_pinchStartZoom;
    bool m_dropTargeted = false;
    bool m_barVisible = true;
    bool m_barHovered = false;
    double m_bannerHeight = 0;
    QPointer<QWidget> m_banner;
    QPointer<QWidget> m_shortcutsDialog;
    TimerHandle m_idleTask;
    bool m_photoHovered = false;
    bool m_fullScreen = false;

    // Settings.
    QString m_mouseWheelMode;
    bool m_translucentSetting = true;
    bool m_windowComposited = false;
    // What the window's ground was last drawn as; the window repaints on a change.
    bool m_drawnTranslucent = false;

    // The render pass and the values it last acted on.
    bool m_renderPending = false;
    int m_seenZoomRequest = 0;
    bool m_seenLoadFailure = false;
    ContentState m_contentState = ContentState::blank;
    BackdropLook m_backdropLook;

    bool m_awaitingPaint = false;
    double m_swapSeconds = 0;
    // The canvas as the last travelling step found it, until its photo arrives.
    TransitionLayer m_stepLayer;

    // The zoom on screen and its animation towards the model's zoom.
    zoom::ZoomState m_presented;
    zoom::ZoomState m_animationFrom;
    zoom::ZoomState m_animationTo;
    QVariantAnimation* m_zoomAnimation = nullptr;
};

}  // namespace glimra
