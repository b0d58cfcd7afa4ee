#pragma once
// The drawing surface over the photo while markup is in progress: it draws the
// session's marks and the mark being dragged (with the same painter the saved
// photo uses), turns mouse drags into marks of the session's tool, colour and
// width, and opens a small text field where the user clicks with the Text tool.
// Marks are kept normalised to the photo, so the viewer only hands in the
// rectangle the photo occupies whenever it lays the photo out.

#include <QLineEdit>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

#include "edit/markup_drag.h"
#include "edit/markup_session.h"
#include "ui/shared/appearance_follower.h"

namespace glimra {

// The text field of a text mark: no border, a thin glass card behind it.
// Return and Escape belong to it while it has the focus, not to the window's
// save and cancel keys.
class MarkupTextField : public QLineEdit {
    Q_OBJECT
public:
    static constexpr int kPadding = 4;
    static constexpr qreal kCornerRadius = 5;

    explicit MarkupTextField(QWidget* parent = nullptr);
    void setAppearance(Appearance* appearance) { m_appearance.setAppearance(appearance); }

signals:
    void cancelled();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    AppearanceFollower m_appearance{this};
};

class MarkupCanvas : public QWidget {
    Q_OBJECT
public:
    explicit MarkupCanvas(MarkupSession* session, QWidget* parent = nullptr);

    MarkupSession* session() const { return m_session; }
    void setSession(MarkupSession* session);
    // Where the shown photo lies in this widget, in points.
    QRectF imageRect() const { return m_imageRect; }
    void setImageRect(const QRectF& imageRect);
    void setAppearance(Appearance* appearance);

    MarkupTextField* textField() const { return m_field; }
    // What the drag in progress would add.
    std::optional<Mark> draftMark() const;
    bool isDragging() const { return m_drag.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void submitText();
    void cancelText();
    void placeTextField();
    void styleTextField();
    void updatePointer(QPointF position);

    QPointer<MarkupSession> m_session;
    QRectF m_imageRect;
    MarkupDrag m_drag;
    QPointF m_dragStart;
    bool m_pressed = false;
    MarkupTextField* m_field;
    QList<QMetaObject::Connection> m_connections;
};

}  // namespace glimra
