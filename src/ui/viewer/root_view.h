#pragma once
// The top of a viewer window's view tree: the viewer itself, with the window's
// in-window question laid over the whole window (its menu bar and top bar
// included) while the model publishes one.

#include <QPointer>
#include <QSize>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

#include "model/dialog_request.h"
#include "ui/viewer/viewer_view.h"

class QGridLayout;
class QSpacerItem;

namespace glimra {

class ViewerModel;

class RootView : public QWidget {
    Q_OBJECT
public:
    // Makes the card that shows one question; close is run by the card before
    // the question's primary action and by its Cancel.
    using DialogCardFactory =
        std::function<QWidget*(const DialogSpec& spec, std::function<void()> close, QWidget* parent)>;

    RootView(ViewerModel* model, bool holdsBlank, QWidget* parent = nullptr);
    // For tests: the viewer's services and appearance.
    RootView(ViewerModel* model, bool holdsBlank, ViewerViewServices services, Appearance* appearance,
             QWidget* parent = nullptr);

    // The card lives in the window, which may outlast the view.
    ~RootView() override;

    ViewerView* viewer() const { return m_viewer; }
    // The card on screen, if any.
    QWidget* dialogCard() const { return m_card; }

    void setHoldsBlank(bool holdsBlank) { m_viewer->setHoldsBlank(holdsBlank); }
    // The window's own lower limit; the viewer's (wider with the info panel) adds to it.
    void setMinimumContentSize(QSize size);

    // Replaces the in-window dialog card's maker (tests); without one a question
    // shows the shared DialogCard.
    static void setDialogCardFactory(DialogCardFactory factory);

    // The card's close action: the question goes away, and the model's own
    // handling of a closing question (focus back where it was) runs.
    void closeDialog();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static DialogCardFactory& dialogCardFactory();
    QWidget* cardHost();
    QWidget* makeCard(const DialogSpec& spec, QWidget* host);
    // Lays the card of the model's question over the window.
    void showDialog();

    ViewerModel* m_model;
    ViewerView* m_viewer;
    QGridLayout* m_layout;
    QSpacerItem* m_minimum;
    QPointer<QWidget> m_card;
    // The window the card covers, followed for its size.
    QPointer<QWidget> m_cardHost;
    std::optional<QUuid> m_cardID;
};

}  // namespace glimra
