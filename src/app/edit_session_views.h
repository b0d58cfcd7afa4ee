#pragma once
// The crop and markup views of one viewer window while its model has a
// session: the crop canvas with its handle stops and the crop bar, or the
// markup canvas (with its text field) and the markup bar. Made when a session
// begins, dropped when it ends; the bars' Cancel and save buttons go to the
// window's model.

#include <QObject>
#include <QPointer>

#include <functional>

#include "edit/mark.h"
#include "edit/views/crop_bar.h"
#include "edit/views/crop_canvas.h"
#include "edit/views/crop_handle_stops.h"
#include "edit/views/markup_bar.h"
#include "edit/views/markup_canvas.h"

class QRectF;

namespace glimra {

class Appearance;
class Preferences;
class ViewerModel;
class ViewerView;

// The model's save flows as the bars call them. An empty one leaves its save
// buttons disabled.
struct EditSaveFlows {
    // Save a Copy or Replace Original of the crop (normalised) and marks.
    std::function<void(ViewerModel&, bool replace, const QRectF& crop, const QList<Mark>& marks)> saveEdits;
    // Asks before replacing the original with the crop.
    std::function<void(ViewerModel&, const QRectF& crop)> confirmReplaceOriginal;
    // The original can be replaced (its format written back, its folder writable).
    std::function<bool(const ViewerModel&)> canReplaceOriginal;
};

// The program's own save flows.
EditSaveFlows standardEditSaveFlows();

class EditSessionViews : public QObject {
    Q_OBJECT
public:
    EditSessionViews(ViewerView* view, Preferences& preferences, Appearance* appearance, EditSaveFlows saves,
                     QObject* parent = nullptr);
    ~EditSessionViews() override;

    CropCanvas* cropCanvas() const { return m_cropCanvas; }
    CropHandleStopsView* cropStops() const { return m_cropStops; }
    CropBar* cropBar() const { return m_cropBar; }
    MarkupCanvas* markupCanvas() const { return m_markupCanvas; }
    MarkupBar* markupBar() const { return m_markupBar; }

private:
    void followCrop();
    void followMarkup();
    // What the bars show of the model's save state.
    void refreshSaveState();

    QPointer<ViewerView> m_view;
    QPointer<ViewerModel> m_model;
    Preferences& m_preferences;
    Appearance* m_appearance;
    EditSaveFlows m_saves;
    QPointer<CropCanvas> m_cropCanvas;
    QPointer<CropHandleStopsView> m_cropStops;
    QPointer<CropBar> m_cropBar;
    QPointer<MarkupCanvas> m_markupCanvas;
    QPointer<MarkupBar> m_markupBar;
};

}  // namespace glimra
