/*
 * Paints a file's name or short path, and puts a text field in its place while the model holds a
 * rename draft for this label's surface. setURL and the model's moves lead to showName, which
 * derives the text. The other rename signals lead to syncRename, which creates, updates or removes
 * the field to match the model. Typing, committing and cancelling go only to the model, and their
 * effect returns through those signals. A non-null m_field means editing, and painting, sizing and
 * clicks all depend on it.
 */
#include "ui/viewer/file_name_label.h"

#include <cmath>

#include <QApplication>
#include <QEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "model/viewer_model.h"
#include "platform/file_paths.h"
#include "platform/text_helpers.h"
#include "ui/shared/system_colours.h"
#include "ui/viewer/rename_field.h"

namespace glimra {

namespace {

const QString kRenameHint = QStringLiteral(" — Rename (Return)");

}  // namespace

// "/photos/trip/a.jpg" becomes "trip/a.jpg". A file directly under the root has no folder name to
// show, so "/a.jpg" becomes "a.jpg".
QString shortDisplayPath(const QString& path) {
    const QString name = fileNameOf(path);
    const QString parent = fileNameOf(parentPath(path));
    if (parent.isEmpty() || parent == QLatin1String("/")) return name;
    return parent + QLatin1Char('/') + name;
}

FileNameLabel::FileNameLabel(RenameSurface surface, Appearance* appearance, QWidget* parent)
    : QWidget(parent), m_surface(surface), m_appearance(this) {
    m_appearance.setAppearance(appearance);
    setAttribute(Qt::WA_NoSystemBackground);
    if (m_surface == RenameSurface::titleBar) {
        setFont(titleFont());
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
    }
}

// The refusal lives in the window, outside the label's bounds.
FileNameLabel::~FileNameLabel() { delete m_refusal.data(); }

QFont FileNameLabel::titleFont() const {
    QFont semibold = font();
    semibold.setPixelSize(kTitleFontPixelSize);
    semibold.setWeight(QFont::DemiBold);
    return semibold;
}

void FileNameLabel::setModel(ViewerModel* model) {
    if (m_model == model) return;
    // Without this the previous model's rename state would go on driving the label.
    if (m_model) disconnect(m_model->rename(), nullptr, this, nullptr);
    m_model = model;
    if (!model) return;
    RenameState* rename = model->rename();
    // The counters only ever matter as differences. Taking their present values keeps refusals and
    // reseeds from before the attachment from acting on the field.
    m_seenRefusals = rename->refusals();
    m_seenReseeds = rename->reseeds();
    for (auto changed : {&RenameState::draftChanged, &RenameState::surfaceChanged, &RenameState::messageChanged,
                         &RenameState::refusalsChanged, &RenameState::reseedsChanged}) {
        connect(rename, changed, this, &FileNameLabel::syncRename);
    }
    connect(rename, &RenameState::movesChanged, this, &FileNameLabel::showName);
    // Run by hand once, since a rename may already be under way in the model and would send no
    // signal for it.
    syncRename();
    showName();
}

void FileNameLabel::setURL(const QString& url) {
    if (url == m_url) return;
    m_url = url;
    showName();
}

void FileNameLabel::showName() {
    // A file whose rename runs shows the name typed from the Return on.
    const QString url = m_model ? m_model->shownURL(m_url) : m_url;
    // Compares the resolved path rather than m_url: a rename can change what is shown while m_url
    // stays the same.
    if (url == m_shownURL) return;
    m_shownURL = url;
    const QString name = fileNameOf(url);
    if (m_surface == RenameSurface::titleBar) {
        m_text = truncatedFileName(name, kTitleMaxCharacters);
        // The title may be shortened, so the tooltip and the accessible name carry the whole name.
        setToolTip(name + kRenameHint);
        setAccessibleName(name);
    } else {
        m_text = shortDisplayPath(url);
        setToolTip(url);
        setAccessibleName(m_text);
    }
    updateGeometry();
    update();
    emit nameChanged();
}

RenameField* FileNameLabel::field() const { return m_field; }
QLabel* FileNameLabel::refusalLabel() const { return m_refusal; }

// Tests that a draft exists, not that it has text: a field emptied by the user is still being
// edited. The surface check keeps a label on another surface from opening a field for the same
// draft.
bool FileNameLabel::isEditingHere() const {
    return m_model && m_model->renameDraft() && m_model->renameSurface() == m_surface;
}

// Follows the draft's width, rounded up, between two bounds: a short draft gets
// kTitleFieldMinWidth and a long one stops at kTitleWidth.
int FileNameLabel::titleFieldWidth(const QString& draft) const {
    const int text = int(std::ceil(QFontMetricsF(titleFont()).horizontalAdvance(draft)));
    return std::clamp(text + kTitleFieldExtra, kTitleFieldMinWidth, kTitleWidth);
}

// In the title bar the width is constant, whatever the name or draft; elsewhere it follows the
// text, or the field while there is one.
int FileNameLabel::idealWidth() const {
    if (m_surface == RenameSurface::titleBar) return kTitleWidth;
    if (m_field) return kInfoFieldWidth;
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_text)));
}

QString FileNameLabel::shownText() const {
    // Fractional advances: whole-pixel widths would shorten a name that fits.
    const QFontMetricsF metrics(font());
    // The padding taken off here is the same inset paintEvent applies to the text's box; the two
    // must stay equal, or names would be cut or shortened too early.
    const qreal room = m_surface == RenameSurface::titleBar ? width() - 2 * kTitlePadding : width();
    if (metrics.horizontalAdvance(m_text) <= room) return m_text;
    // Eliding in the middle keeps the start of the name and its extension readable.
    return metrics.elidedText(m_text, Qt::ElideMiddle, room);
}

// Compares what the model says with whether a field exists, so it can run after any signal and any
// number of times. A newly created field goes on through the steps below; a removed one returns
// early.
void FileNameLabel::syncRename() {
    const bool editing = isEditingHere();
    if (editing && !m_field) {
        m_field = new RenameField(*m_model->renameDraft(), this);
        // The callbacks hold a guarded pointer, so a field that outlives the model does nothing
        // when used.
        QPointer<ViewerModel> model = m_model;
        m_field->onEdit = [model](const QString& text) {
            if (model) model->updateRenameDraft(text);
        };
        m_field->onCommit = [model] {
            if (model) model->submitRename();
        };
        m_field->onCancel = [model] {
            if (model) model->endRename();
        };
        // The new field already starts with the current draft, so earlier refusals must not shake
        // it nor earlier reseeds replace its text.
        m_seenRefusals = m_model->renameRefusals();
        m_seenReseeds = m_model->renameReseeds();
        placeEditor();
        m_field->show();
        update();
        emit editingChanged();
    } else if (!editing && m_field) {
        // The window's own focus counts too: while a question over it (the
        // extension's) is up, the window is not active and the application's
        // focus is the question's, yet the field is what gets the keyboard back.
        const QWidget* windowFocus = window() ? window()->focusWidget() : nullptr;
        // Has to be found out before the field is hidden, because hiding a widget takes its focus
        // away.
        const bool hadFocus = m_field->isAncestorOf(QApplication::focusWidget()) ||
                              (windowFocus && m_field->isAncestorOf(windowFocus));
        m_field->detach();
        m_field->hide();
        // Deferred, because this can run inside the field's own callback: onCommit or onCancel
        // calls the model, whose signal leads back here.
        m_field->deleteLater();
        // Cleared before editingChanged goes out, so listeners already find the label without a
        // field.
        m_field = nullptr;
        if (m_refusal) m_refusal->deleteLater();
        // The keyboard goes back to the viewer, not to the next field in the window.
        if (hadFocus && window()) window()->setFocus(Qt::OtherFocusReason);
        update();
        emit editingChanged();
        return;
    }
    if (!m_field) return;
    if (m_model->renameReseeds() != m_seenReseeds) {
        // Stored before the field is touched, so a nested call of this method would not reseed a
        // second time.
        m_seenReseeds = m_model->renameReseeds();
        m_field->reseed(m_model->renameDraft().value_or(QString()));
    }
    if (m_model->renameRefusals() != m_seenRefusals) {
        m_seenRefusals = m_model->renameRefusals();
        m_field->shake();
    }
    // The title's field grows with the draft, so each change places it again; the other surface's
    // field does not depend on the text.
    if (m_surface == RenameSurface::titleBar) placeEditor();
    showRefusal();
}

// The field is in no layout: it sits at the label's left edge over the full height, and on the
// info surface never wider than the label.
void FileNameLabel::placeEditor() {
    if (!m_field) return;
    const int fieldWidth = m_surface == RenameSurface::titleBar
                               ? titleFieldWidth(m_model ? m_model->renameDraft().value_or(QString()) : QString())
                               : std::min(width(), kInfoFieldWidth);
    m_field->setGeometry(0, 0, fieldWidth, height());
}

// The refusal sits just outside the field (under it in the top row, over it in
// the status row at the window's bottom edge), never cut off by the row.
void FileNameLabel::showRefusal() {
    const std::optional<QString> message = m_model ? m_model->renameMessage() : std::nullopt;
    if (!message || !m_field) {
        if (m_refusal) m_refusal->hide();
        return;
    }
    QWidget* host = window();
    if (!m_refusal) {
        m_refusal = new QLabel(host);
        QFont caption = font();
        caption.setPixelSize(kMessageFontPixelSize);
        caption.setWeight(QFont::Normal);
        m_refusal->setFont(caption);
        QPalette palette = m_refusal->palette();
        palette.setColor(QPalette::WindowText, QColor(Qt::red));
        m_refusal->setPalette(palette);
    }
    m_refusal->setText(*message);
    // The size must be settled first, as the position below uses the message's height.
    m_refusal->adjustSize();
    // The message is a child of the window, so the label's corner is converted to window
    // coordinates. On the info surface, a label at y = 500 and a message 14 px high give y = 486,
    // right on top of the label.
    QPoint at = mapTo(host, QPoint(0, 0));
    at.ry() += m_surface == RenameSurface::titleBar ? kMessageOffset : -m_refusal->height();
    m_refusal->move(at);
    m_refusal->show();
    m_refusal->raise();
}

void FileNameLabel::paintEvent(QPaintEvent*) {
    // The field can be narrower than the label, and the old name would show beside it.
    if (m_field) return;
    QPainter painter(this);
    const QColor label = SystemColours::label(m_appearance.traits());
    if (m_surface == RenameSurface::titleBar) {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(0, (height() - kTitleHeight) / 2.0, width(), kTitleHeight);
        if (m_hovering) {
            QColor fill = label;
            fill.setAlphaF(kHoverOpacity);
            QPainterPath shape;
            shape.addRoundedRect(box, kTitleCornerRadius, kTitleCornerRadius);
            painter.fillPath(shape, fill);
        }
        painter.setPen(label);
        painter.drawText(box.adjusted(kTitlePadding, 0, -kTitlePadding, 0),
                         Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText());
        return;
    }
    painter.setPen(label);
    painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shownText());
}

void FileNameLabel::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The ideal width is measured with the font, so layouts have to ask again.
    if (event->type() == QEvent::FontChange) updateGeometry();
}

void FileNameLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeEditor();
}

void FileNameLabel::mousePressEvent(QMouseEvent* event) {
    // Only asks the model; the field appears once the model's signals reach syncRename. Other
    // clicks go to QWidget, which ignores them so that the parent receives them.
    if (m_surface == RenameSurface::titleBar && event->button() == Qt::LeftButton && m_model && !m_field) {
        m_model->beginRename(RenameSurface::titleBar);
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void FileNameLabel::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Recorded on both surfaces, though only the title bar paints a hover background.
    m_hovering = true;
    update();
}

void FileNameLabel::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    m_hovering = false;
    update();
}

}  // namespace glimra
