/*
 * Keeps a window's edit widgets in step with the crop and markup sessions of its model. Session
 * signals lead to followCrop and followMarkup, which drop the widgets of the old session and build
 * those of the new one. The bars' requests go back to the model, saves by way of the EditSaveFlows
 * hooks. refreshSaveState gathers one state from the model and hands it to whichever bars exist.
 * The widgets are held in QPointers, which read null once a widget is deleted, and the follow
 * methods and the refresh rely on that.
 */
#include "app/edit_session_views.h"

#include <QRectF>

#include "model/viewer_model.h"
#include "platform/preferences.h"
#include "ui/viewer/viewer_view.h"

namespace glimra {

namespace {

// The whole photo: markup saves never crop.
const QRectF kWholePhoto(0, 0, 1, 1);

// A crop begun during markup carries the marks under it into its save.
QList<Mark> carriedMarks(const ViewerModel& model) {
    // Text still being typed is not yet a mark, so it is committed before the list is read.
    // Without a markup session the crop carries no marks.
    MarkupSession* markup = model.markupSession();
    if (!markup) return {};
    markup->commitPendingText();
    return markup->marks();
}

}  // namespace

// The model's save flows are not part of the program yet: the bars cannot save.
EditSaveFlows standardEditSaveFlows() {
    EditSaveFlows flows;
    // An unconfirmed replace asks "Replace the original?" first.
    flows.saveEdits = [](ViewerModel& m, bool replace, const QRectF& crop, const QList<Mark>& marks) {
        m.saveEdits(replace, false, crop, marks);
    };
    // This hook receives just the crop, so it collects the marks itself; saveEdits is handed them
    // by its caller.
    flows.confirmReplaceOriginal = [](ViewerModel& m, const QRectF& crop) {
        m.confirmReplaceOriginal(crop, carriedMarks(m));
    };
    flows.canReplaceOriginal = [](const ViewerModel& m) { return m.canReplaceOriginal(); };
    return flows;
}

EditSessionViews::EditSessionViews(ViewerView* view, Preferences& preferences, Appearance* appearance,
                                   EditSaveFlows saves, QObject* parent)
    : QObject(parent),
      m_view(view),
      m_model(view->model()),
      m_preferences(preferences),
      m_appearance(appearance),
      m_saves(std::move(saves)) {
    ViewerModel* model = m_model;
    connect(model, &ViewerModel::cropSessionChanged, this, &EditSessionViews::followCrop);
    connect(model, &ViewerModel::markupSessionChanged, this, &EditSessionViews::followMarkup);
    const auto refresh = [this] { refreshSaveState(); };
    // The bars' controls follow their commands (a question holds them all).
    for (auto changed : {&ViewerModel::cropSavingChanged, &ViewerModel::dialogChanged,
                         &ViewerModel::commandStatesChanged}) {
        connect(model, changed, this, refresh);
    }
    // The current file and its folder decide part of the save state, so a change of medium,
    // position or list refreshes it too.
    connect(model->media(), &MediaSession::currentMediaChanged, this, refresh);
    connect(model->fileList(), &FileList::indexChanged, this, refresh);
    connect(model->fileList(), &FileList::filesChanged, this, refresh);
    // One session's views at a time: a crop begun in markup covers the markup's.
    connect(model, &ViewerModel::modeChanged, this, [this] {
        // Hiding keeps the markup canvas and its session alive under the crop; a mode change after
        // the crop has ended shows it again.
        if (m_markupCanvas && m_model) m_markupCanvas->setVisible(!m_model->cropSession());
    });
    // A session may have begun before this object was connected, so both are looked up once here.
    followCrop();
    followMarkup();
}

EditSessionViews::~EditSessionViews() {
    // Widgets that were already destroyed elsewhere read null here, and deleting null does
    // nothing.
    for (QWidget* widget : std::initializer_list<QWidget*>{m_cropCanvas, m_cropStops, m_cropBar, m_markupCanvas,
                                                           m_markupBar}) {
        delete widget;
    }
}

void EditSessionViews::followCrop() {
    CropSession* session = m_model ? m_model->cropSession() : nullptr;
    // The same session signalled again keeps its widgets. With no canvas yet, a null session falls
    // through to deletes of null pointers and returns below.
    if (m_cropCanvas && m_cropCanvas->session() == session) return;
    delete m_cropCanvas;
    delete m_cropStops;
    if (m_cropBar) {
        // The overlay slot is emptied while the bar still exists; the delete then makes m_cropBar
        // null, which refreshSaveState tests.
        m_view->setOverlay(ViewerView::Overlay::cropBar, nullptr);
        delete m_cropBar;
    }
    if (!session || !m_view) return;

    m_cropCanvas = new CropCanvas(session);
    m_cropCanvas->setAppearance(m_appearance);
    // The marks a crop begun in markup will save lie on the photo it shows.
    m_cropCanvas->setMarkup(m_model->markupSession());
    // The callback holds the canvas as a QPointer, so a call made after the canvas is deleted does
    // nothing.
    m_view->addEditCanvas(m_cropCanvas, [canvas = m_cropCanvas](const QRectF& rect) {
        if (canvas) canvas->setImageRect(rect);
    });

    CropHandleStopsHooks hooks;
    const QPointer<ViewerModel> model(m_model);
    // Keys belong to the window's question while one is shown.
    hooks.isBlocked = [model] { return model && model->dialog().has_value(); };
    hooks.clock = m_model->services().clock;
    m_cropStops = new CropHandleStopsView(session, std::move(hooks));
    m_view->addEditCanvas(m_cropStops, [stops = m_cropStops](const QRectF& rect) {
        if (stops) stops->setImageRect(rect);
    });

    m_cropBar = new CropBar(session, m_preferences);
    m_cropBar->setAppearance(m_appearance);
    connect(m_cropBar, &CropBar::cancelRequested, this, [model] {
        if (model) model->cancelCrop();
    });
    // A copy leaves the original alone and is saved directly, with replace false; replacing goes
    // through the confirming hook below.
    connect(m_cropBar, &CropBar::saveCopyRequested, this, [this, model](const QRectF& crop) {
        if (model && m_saves.saveEdits) m_saves.saveEdits(*model, false, crop, carriedMarks(*model));
    });
    connect(m_cropBar, &CropBar::replaceOriginalRequested, this, [this, model](const QRectF& crop) {
        if (model && m_saves.confirmReplaceOriginal) m_saves.confirmReplaceOriginal(*model, crop);
    });
    // Needs m_cropBar set, and runs before the bar is placed so that it appears with its buttons
    // already in the right state.
    refreshSaveState();
    m_view->setOverlay(ViewerView::Overlay::cropBar, m_cropBar);
}

void EditSessionViews::followMarkup() {
    MarkupSession* session = m_model ? m_model->markupSession() : nullptr;
    // Comes before the early return: an open crop canvas must get the new markup session, or null
    // once markup has ended, even when the markup canvas needs no change.
    if (m_cropCanvas) m_cropCanvas->setMarkup(session);
    if (m_markupCanvas && m_markupCanvas->session() == session) return;
    delete m_markupCanvas;
    if (m_markupBar) {
        m_view->setOverlay(ViewerView::Overlay::markupBar, nullptr);
        delete m_markupBar;
    }
    if (!session || !m_view) return;

    m_markupCanvas = new MarkupCanvas(session);
    m_markupCanvas->setAppearance(m_appearance);
    m_view->addEditCanvas(m_markupCanvas, [canvas = m_markupCanvas](const QRectF& rect) {
        if (canvas) canvas->setImageRect(rect);
    });

    const QPointer<ViewerModel> model(m_model);
    m_markupBar = new MarkupBar(session, m_preferences);
    m_markupBar->setAppearance(m_appearance);
    connect(m_markupBar, &MarkupBar::cancelRequested, this, [model] {
        // Unlike the crop's Cancel, this goes through the model's discard confirmation.
        if (model) model->confirmDiscardMarkup();
    });
    connect(m_markupBar, &MarkupBar::saveRequested, this, [this, model](bool replace) {
        // The session is looked up again at the click, since the lambda holds just the model, and
        // the marks are read from it at that moment.
        if (!model || !model->markupSession() || !m_saves.saveEdits) return;
        m_saves.saveEdits(*model, replace, kWholePhoto, model->markupSession()->marks());
    });
    refreshSaveState();
    m_view->setOverlay(ViewerView::Overlay::markupBar, m_markupBar);
}

void EditSessionViews::refreshSaveState() {
    // Only a crop or markup bar shows it; whether the format can be written
    // asks every image format plugin, which no photo shown needs loaded.
    if (!m_model || (!m_cropBar && !m_markupBar)) return;
    const ViewerModel& model = *m_model;
    EditSaveState state;
    state.saving = model.cropSaving();
    state.hasCurrentFile = model.currentURL().has_value();
    // An empty hook gives false here, and calling an empty std::function would throw, so it is
    // tested first. canSave below likewise needs both the hook and the enabled command.
    state.canReplaceOriginal = m_saves.canReplaceOriginal && m_saves.canReplaceOriginal(model);
    state.folderReadOnly = model.currentFolderIsReadOnly();
    state.dialogShown = model.dialog().has_value();
    state.canSave = bool(m_saves.saveEdits) && model.commandState(Command::saveEdits).enabled;
    state.canCancel = model.commandState(Command::cancelEdits).enabled;
    state.toolsEnabled = model.commandState(Command::editTools).enabled;
    // Both bars can exist at once, when a crop is begun during markup, and then they get the same
    // state.
    if (m_cropBar) m_cropBar->setSaveState(state);
    if (m_markupBar) m_markupBar->setSaveState(state);
}

}  // namespace glimra
