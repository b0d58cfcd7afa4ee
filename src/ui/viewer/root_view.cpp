#include "ui/viewer/root_view.h"

#include <QEvent>
#include <QGridLayout>

#include "model/viewer_model.h"
#include "ui/shared/dialog_card.h"

namespace glimra {

RootView::RootView(ViewerModel* model, bool holdsBlank, QWidget* parent)
    : RootView(model, holdsBlank, ViewerViewServices::standard(), &sharedAppearance(), parent) {}

RootView::RootView(ViewerModel* model, bool holdsBlank, ViewerViewServices services, Appearance* appearance,
                   QWidget* parent)
    : QWidget(parent), m_model(model) {
    m_viewer = new ViewerView(model, holdsBlank, std::move(services), appearance, this);
    // The layout carries the viewer's minimum size up to the window; the spacer
    // in the same cell holds the window's own minimum content size.
    m_layout = new QGridLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_viewer, 0, 0);
    m_minimum = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_layout->addItem(m_minimum, 0, 0);
    connect(model, &ViewerModel::dialogChanged, this, [this] { showDialog(); });
    showDialog();
}

RootView::~RootView() { delete m_card.data(); }

RootView::DialogCardFactory& RootView::dialogCardFactory() {
    static DialogCardFactory factory;
    return factory;
}

// The card lies over the whole window the view stands in: its menu bar and
// the top bar around the view are the window's too, and a question holds them.
QWidget* RootView::cardHost() { return window() ? window() : this; }

QWidget* RootView::makeCard(const DialogSpec& spec, QWidget* host) {
    auto close = [this] { closeDialog(); };
    if (dialogCardFactory()) return dialogCardFactory()(spec, std::move(close), host);
    return new DialogCard(spec, std::move(close), *m_model->services().clock, m_viewer->appearance(), host);
}

void RootView::setDialogCardFactory(DialogCardFactory factory) { dialogCardFactory() = std::move(factory); }

// A new question (a new id) replaces the card with a fresh one; the same
// question keeps the card on screen. Where the keyboard goes before and after
// is the model's dialog change step.
void RootView::showDialog() {
    const std::optional<DialogSpec>& spec = m_model->dialog();
    const std::optional<QUuid> id = spec ? std::optional<QUuid>(spec->id) : std::nullopt;
    if (id == m_cardID && (m_card || !id)) return;
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
    }
    m_card = nullptr;
    m_cardID = id;
    if (!spec) return;
    QWidget* host = cardHost();
    m_card = makeCard(*spec, host);
    if (!m_card) return;
    if (host != this && host != m_cardHost) {
        if (m_cardHost) m_cardHost->removeEventFilter(this);
        host->installEventFilter(this);
        m_cardHost = host;
    }
    m_card->setGeometry(host->rect());
    m_card->show();
    m_card->raise();
}

void RootView::setMinimumContentSize(QSize size) {
    m_minimum->changeSize(size.width(), size.height(), QSizePolicy::Minimum, QSizePolicy::Minimum);
    m_layout->invalidate();
}

void RootView::closeDialog() { m_model->setDialog(std::nullopt); }

void RootView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_card) m_card->setGeometry(m_card->parentWidget()->rect());
}

bool RootView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_cardHost && event->type() == QEvent::Resize && m_card && m_card->parentWidget() == watched) {
        m_card->setGeometry(m_cardHost->rect());
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace glimra
