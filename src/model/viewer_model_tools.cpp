// What the window's commands may do now, the two view toggles, and the keyboard
// stops of the window with the action of each.

#include <algorithm>

#include "model/viewer_model.h"
#include "platform/preferences.h"

namespace glimra {

// The info panel needs a file to describe, and none is offered while the folder is still loading.
bool ViewerModel::canShowInfo() const { return currentURL().has_value() && !loading().isShowing(); }

// A crop session or a video turns the photo tools off; a markup session does not. The three zoom
// commands below return early on this test, so no request id is used up.
bool ViewerModel::photoToolsAvailable() const {
    return !m_cropSession && currentMedia().kind != MediaKind::video;
}

// Hiding a hidden panel ends here, before the preference is written or the signal goes out. With
// no file open, the photo info is asked to show an empty path.
void ViewerModel::toggleInfoPanel(bool shown) {
    if (!shown && !m_infoShown) return;
    m_infoShown = shown;
    m_services.preferences->set(prefs::infoPanelShown, shown);
    // Showing an already shown panel asks the store again; it keeps what it holds.
    if (shown) m_photoInfo->show(currentURL().value_or(QString()));
    emit infoShownChanged();
}

// The preference is written first and without comparing, so the stored mode is already the new one
// when transparentBackdropChanged reaches a listener.
void ViewerModel::setTransparentBackdrop(TransparentBackdropMode mode) {
    m_services.preferences->set(prefs::transparentBackdrop, rawValue(mode));
    assign(m_transparentBackdrop, mode, &ViewerModel::transparentBackdropChanged);
}

// Any mode other than checker goes to checker, so two calls in a row end at off or at checker, not
// at some third mode.
void ViewerModel::toggleTransparentBackdrop() {
    setTransparentBackdrop(m_transparentBackdrop == TransparentBackdropMode::checker ? TransparentBackdropMode::off
                                                                                   : TransparentBackdropMode::checker);
}

// Just the sign of the direction counts: +1 and +5 both multiply by one factor, while zero and
// below divide by it. The target is clamped, so stepping at a limit asks for that limit again.
void ViewerModel::zoomStep(int direction, ZoomAnchor anchor) {
    if (!photoToolsAvailable()) return;
    const double target = direction > 0 ? m_zoom * kZoomStepFactor : m_zoom / kZoomStepFactor;
    // The canvas acts once on each id, so even a repeat of the same target needs a new one: after
    // request 4 the next carries id 5.
    m_zoomRequestCount += 1;
    setZoomRequest(ZoomRequest{m_zoomRequestCount, std::clamp(target, kZoomStepMinimum, kZoomStepMaximum), anchor,
                               true, false});
}

// Unlike ZoomRequest::fit, this one is animated and aims at the lowest zoom step.
void ViewerModel::zoomToFit() {
    if (!photoToolsAvailable()) return;
    m_zoomRequestCount += 1;
    setZoomRequest(ZoomRequest{m_zoomRequestCount, kZoomStepMinimum, ZoomAnchor::centre, true, false});
}

// Differs from zoomToFit in the last flag alone: actualSize is set, while the target stays at the
// lowest step.
void ViewerModel::zoomToActualSize() {
    if (!photoToolsAvailable()) return;
    m_zoomRequestCount += 1;
    setZoomRequest(ZoomRequest{m_zoomRequestCount, kZoomStepMinimum, ZoomAnchor::centre, true, true});
}

bool ViewerModel::canRequestSearchFocus() const {
    return !allFiles().isEmpty() && listState() == ListState::complete;
}

// A counter rather than a flag, so a second request is still a change when nothing reset the
// first.
void ViewerModel::requestSearchFocus() {
    if (!canRequestSearchFocus()) return;
    m_searchFocusRequests += 1;
    emit searchFocusRequestsChanged();
}

// Tools whose work is done by a handed-in function count as present only when that function is
// set; an empty std::function converts to false. The sort menu's opener is held by the model
// itself, not by the services.
bool ViewerModel::hasToolCommand(HoverTool tool) const {
    const ToolCommands& tools = m_services.tools;
    switch (tool) {
        case HoverTool::tbCopy:
            return bool(tools.copyPhoto);
        case HoverTool::tbShare:
            return bool(tools.share);
        case HoverTool::tbFinder:
            return bool(tools.showInFinder);
        case HoverTool::tbTrash:
            return bool(tools.moveCurrentToBin);
        case HoverTool::statusSort:
            return bool(m_sortMenuOpener);
        case HoverTool::updateBarNotesLink:
            return bool(m_services.openUpdateNotes);
        case HoverTool::updateBarSkip:
            return bool(m_services.skipUpdate);
        case HoverTool::updateBarUpdate:
            return bool(m_services.startUpdate);
        case HoverTool::tbZoomOut:
        case HoverTool::tbZoomIn:
        case HoverTool::tbBackground:
        case HoverTool::tbSlideshow:
        case HoverTool::tbInfo:
        case HoverTool::previous:
        case HoverTool::next:
        case HoverTool::rotateLeft:
        case HoverTool::rotateRight:
        case HoverTool::flip:
        case HoverTool::crop:
        case HoverTool::markup:
            return true;
    }
    return false;
}

// Built afresh on each call, in the order toolbar, update bar, edit tools, sort.
QList<HoverTool> ViewerModel::focusStops() const {
    QList<HoverTool> stops = m_toolbarStops;
    stops += updateBarStops();
    stops += editStops();
    if (canRun(Command::sortBy)) stops.append(HoverTool::statusSort);
    return stops;
}

// Without a version there is no update to offer and so no stops. With one there are two, or three
// when the notes link shows.
QList<HoverTool> ViewerModel::updateBarStops() const {
    if (!m_services.updateBar) return {};
    const UpdateBarState bar = m_services.updateBar();
    if (!bar.version) return {};
    QList<HoverTool> stops;
    if (bar.showsNotesLink()) stops.append(HoverTool::updateBarNotesLink);
    stops += {HoverTool::updateBarSkip, HoverTool::updateBarUpdate};
    return stops;
}

// A stop is there only while its command can run: the bars' buttons are
// visible in every state, but Tab skips what would refuse.
QList<HoverTool> ViewerModel::editStops() const {
    if (m_cropSession || m_markupSession || !currentURL()) return {};
    QList<HoverTool> stops;
    // Previous and next come as a pair, and the one test of nextPhoto decides for both.
    if (files().size() >= 2 && m_navigationReady && canRun(Command::nextPhoto)) {
        stops += {HoverTool::previous, HoverTool::next};
    }
    for (HoverTool tool : {HoverTool::rotateLeft, HoverTool::rotateRight, HoverTool::flip, HoverTool::crop,
                           HoverTool::markup}) {
        // The result of commandOf is dereferenced unchecked, so a tool added to this list must
        // have a command.
        if (canRun(*commandOf(tool))) stops.append(tool);
    }
    return stops;
}

// Tools with a command are checked again here, so a stop that has gone stale since focusStops
// listed it does nothing. The update bar's tools take the switch below, as they have no command.
void ViewerModel::perform(HoverTool tool) {
    if (const std::optional<Command> command = commandOf(tool)) {
        if (!canRun(*command) || !hasToolCommand(tool)) return;
        // The toolbar zooms about the centre; the keys and the menu about the pointer.
        if (tool == HoverTool::tbZoomIn || tool == HoverTool::tbZoomOut) {
            zoomStep(tool == HoverTool::tbZoomIn ? +1 : -1);
            return;
        }
        run(*command);
        return;
    }
    switch (tool) {
        case HoverTool::updateBarNotesLink:
            if (m_services.updateBar && m_services.updateBar().releaseNotesURL && m_services.openUpdateNotes) {
                m_services.openUpdateNotes();
            }
            return;
        case HoverTool::updateBarSkip:
            // The focus is cleared before the call, so the service runs with no tool focused.
            setFocusedTool(std::nullopt);
            if (m_services.skipUpdate) m_services.skipUpdate();
            return;
        case HoverTool::updateBarUpdate:
            setFocusedTool(std::nullopt);
            if (m_services.startUpdate) m_services.startUpdate();
            return;
        default:
            return;
    }
}

}  // namespace glimra
