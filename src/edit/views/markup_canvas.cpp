/*
 * Paints the session's marks together with the mark being dragged, and turns left-button drags
 * into changes of the session. Mouse events go through the drag object, which works on the
 * session; the session's signals then repaint the canvas or move and restyle the text field. When
 * a finished drag reports true, the text field is emptied, placed and given the focus; Return then
 * commits its text and Escape clears the anchor. The field's font and position both come from the
 * image rectangle and the session, so either one changing leads back through styling and placing.
 */
#include "edit/views/markup_canvas.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "edit/mark_painter.h"
#include "ui/shared/glass_surface.h"

namespace glimra {

namespace {
const QString kTextPlaceholder = QStringLiteral("Text");

bool isReturn(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }
}  // namespace

MarkupTextField::MarkupTextField(QWidget* parent) : QLineEdit(parent) {
    setFrame(false);
    setPlaceholderText(kTextPlaceholder);
    setTextMargins(kPadding, kPadding, kPadding, kPadding);
    setAttribute(Qt::WA_TranslucentBackground);
}

bool MarkupTextField::event(QEvent* event) {
    // Qt sends this event to the focused widget before it tries shortcuts. Accepting it makes the
    // key arrive as an ordinary key press here, so a window shortcut on Return or Escape does not
    // fire while text is being typed.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (isReturn(key) || key == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void MarkupTextField::keyPressEvent(QKeyEvent* event) {
    // Accepted and not passed on, so the parent widgets do not see this Escape as well.
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// The card is painted in its own scope because the painter must end before QLineEdit opens another
// one on the same widget.
void MarkupTextField::paintEvent(QPaintEvent* event) {
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const GlassStyle card{SurfaceKind::panel, SurfaceShape::roundedRectangle(kCornerRadius), false, Material::thin};
        paintGlassBackground(p, QRectF(rect()), card, m_appearance.traits());
    }
    QLineEdit::paintEvent(event);
}

MarkupCanvas::MarkupCanvas(MarkupSession* session, QWidget* parent)
    : QWidget(parent), m_field(new MarkupTextField(this)) {
    // Moves must arrive with no button held too, or the cursor shape would only follow the mouse
    // during a drag.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    m_field->hide();
    connect(m_field, &QLineEdit::returnPressed, this, &MarkupCanvas::submitText);
    connect(m_field, &MarkupTextField::cancelled, this, &MarkupCanvas::cancelText);
    connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The field is also cleared after the anchor has gone, which emits this signal again;
        // without the anchor test that would write a draft for a text mark that no longer exists.
        if (m_session && m_session->textAnchor()) m_session->setTextDraft(text);
    });
    setSession(session);
}

void MarkupCanvas::setSession(MarkupSession* session) {
    if (m_session == session) return;
    // The old session may outlive this change, so its connections are cut by hand. A drag in
    // progress belongs to the old session and is dropped with it.
    for (const auto& c : m_connections) disconnect(c);
    m_connections.clear();
    m_drag = MarkupDrag();
    m_pressed = false;
    m_session = session;
    if (session) {
        m_connections << connect(session, &MarkupSession::marksChanged, this, [this] { update(); })
                      << connect(session, &MarkupSession::textAnchorChanged, this, &MarkupCanvas::placeTextField)
                      << connect(session, &MarkupSession::colourChanged, this, &MarkupCanvas::styleTextField)
                      << connect(session, &MarkupSession::toolChanged, this, [this] {
                             // The tool can change while the mouse stands still, so the position
                             // is asked for instead of waiting for a move.
                             updatePointer(mapFromGlobal(QCursor::pos()));
                         });
    }
    styleTextField();
    placeTextField();
    update();
}

void MarkupCanvas::setImageRect(const QRectF& imageRect) {
    if (m_imageRect == imageRect) return;
    m_imageRect = imageRect;
    // The font size follows the photo's size on screen, and the field's height follows the font.
    styleTextField();
    placeTextField();
    update();
}

void MarkupCanvas::setAppearance(Appearance* appearance) { m_field->setAppearance(appearance); }

std::optional<Mark> MarkupCanvas::draftMark() const {
    if (!m_session) return std::nullopt;
    return m_drag.draftMark(*m_session);
}

void MarkupCanvas::paintEvent(QPaintEvent*) {
    if (!m_session) return;
    // A copy of the list, so appending the draft does not add it to the session.
    QList<Mark> marks = m_session->marks();
    if (std::optional<Mark> draft = draftMark()) marks.append(*draft);
    if (marks.isEmpty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paintMarks(p, marks, m_imageRect, MarkPaintStyle::screen);
}

void MarkupCanvas::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_session) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    m_dragStart = event->position();
    // A press is the drag's first change: a press on the photo starts a mark at once.
    m_drag.changed(*m_session, m_dragStart, m_dragStart, m_imageRect);
    update();
    event->accept();
}

void MarkupCanvas::mouseMoveEvent(QMouseEvent* event) {
    // Moves without a press change only the cursor.
    if (m_pressed && m_session) {
        m_drag.changed(*m_session, m_dragStart, event->position(), m_imageRect);
        update();
    }
    updatePointer(event->position());
    event->accept();
}

void MarkupCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    if (m_session && m_drag.ended(*m_session, m_dragStart, event->position(), m_imageRect)) {
        m_field->clear();
        placeTextField();
        m_field->setFocus(Qt::MouseFocusReason);
    }
    update();
    event->accept();
}

void MarkupCanvas::submitText() {
    if (!m_session) return;
    // The text is taken before the field is cleared: clearing it sets the session's draft to an
    // empty string while the anchor is still there.
    const QString typed = m_field->text();
    m_field->clear();
    m_session->commitText(typed);
}

void MarkupCanvas::cancelText() {
    m_field->clear();
    if (m_session) m_session->setTextAnchor(std::nullopt);
}

void MarkupCanvas::styleTextField() {
    m_field->setFont(markTextFont(markupTextFieldFontSize(m_imageRect)));
    QPalette palette = m_field->palette();
    const QColor colour = markColourValue(m_session ? m_session->colour() : MarkColour::red);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::Base, Qt::transparent);
    m_field->setPalette(palette);
    // A new font changes the field's height, so it is placed again.
    placeTextField();
}

void MarkupCanvas::placeTextField() {
    const std::optional<QPointF> anchor = m_session ? m_session->textAnchor() : std::nullopt;
    if (!anchor) {
        m_field->clearFocus();
        m_field->hide();
        m_field->clear();
        return;
    }
    // With a font height of 15.2 this gives 16 + 8 + 2 = 26; a centre at y = 100 then puts the top
    // edge at 87.
    const int height = int(std::ceil(QFontMetricsF(m_field->font()).height())) + 2 * MarkupTextField::kPadding + 2;
    const QPointF centre = markupTextFieldCentre(*anchor, m_imageRect);
    m_field->setGeometry(int(std::lround(centre.x() - kMarkupTextFieldWidth / 2)), int(std::lround(centre.y() - height / 2.0)),
                         int(kMarkupTextFieldWidth), height);
    m_field->show();
    m_field->raise();
}

void MarkupCanvas::updatePointer(QPointF position) {
    if (!m_session || !m_imageRect.contains(position)) {
        unsetCursor();
        return;
    }
    setCursor(m_session->tool() == MarkTool::text ? Qt::IBeamCursor : Qt::CrossCursor);
}

}  // namespace glimra
