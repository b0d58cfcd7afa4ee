#include "ui/viewer/rename_field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVariantAnimation>

#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"

namespace glimra {

namespace {

const QString kConfirmName = QStringLiteral("Confirm name");
const QString kConfirmTip = QStringLiteral("Rename (Return)");
const QString kConfirmSymbol = QStringLiteral("checkmark.circle.fill");
constexpr int kFieldFontPixelSize = 12;

}  // namespace

int RenameField::stemLength(const QString& text) {
    const qsizetype dot = text.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? int(dot) : int(text.size());
}

RenameField::RenameField(const QString& text, QWidget* parent)
    : QWidget(parent), m_edit(new QLineEdit(text, this)), m_button(new QToolButton(this)),
      m_shake(new QVariantAnimation(this)) {
    // No border and no ground of its own: the bar under it shows through. A
    // frameless line edit still fills its ground, and under the top bar's
    // style sheet a transparent base colour alone does not clear it.
    m_edit->setFrame(false);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    QFont font = m_edit->font();
    font.setPixelSize(kFieldFontPixelSize);
    m_edit->setFont(font);
    m_edit->setAccessibleName(QStringLiteral("File name"));
    m_edit->installEventFilter(this);

    m_button->setIcon(symbolIcon(kConfirmSymbol, kSymbolPointSize, SystemColours::accent()));
    m_button->setIconSize(QSize(kButtonSide, kButtonSide));
    m_button->setAutoRaise(true);
    m_button->setToolTip(kConfirmTip);
    m_button->setAccessibleName(kConfirmName);
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->installEventFilter(this);

    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& edited) {
        if (!m_detached && onEdit) onEdit(edited);
    });
    connect(m_button, &QToolButton::clicked, this, [this] {
        m_skipNextEndEditing = false;
        commit();
    });

    m_shake->setDuration(kShakeMilliseconds);
    m_shake->setStartValue(0.0);
    m_shake->setEndValue(double(std::size(kShakeOffsets)));
    connect(m_shake, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int step = std::min(int(value.toDouble()), int(std::size(kShakeOffsets)) - 1);
        m_shakeOffset = kShakeOffsets[step];
        layoutParts();
    });
    connect(m_shake, &QVariantAnimation::finished, this, [this] {
        m_shakeOffset = 0;
        layoutParts();
    });

    // The field editor takes the focus once the field is on screen.
    QPointer<RenameField> self(this);
    QTimer::singleShot(0, this, [self] {
        // A rename ended within the same turn leaves a field that is going: it takes no keys.
        if (!self || self->m_detached || !self->isVisible()) return;
        self->m_edit->setFocus(Qt::OtherFocusReason);
        self->selectStem();
    });
}

void RenameField::reseed(const QString& text) {
    m_edit->setText(text);
    QPointer<RenameField> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->selectStem();
    });
}

void RenameField::selectStem() { m_edit->setSelection(0, stemLength(m_edit->text())); }

void RenameField::shake() {
    m_shakes += 1;
    m_shake->stop();
    m_shake->start();
}

void RenameField::detach() {
    m_detached = true;
    m_shake->stop();
}

void RenameField::commit() {
    if (!m_detached && onCommit) onCommit();
}

QSize RenameField::sizeHint() const { return {240, kButtonSide}; }

void RenameField::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutParts();
}

void RenameField::layoutParts() {
    const int fieldWidth = std::max(0, width() - kSpacing - kButtonSide);
    const int fieldHeight = m_edit->sizeHint().height();
    m_edit->setGeometry(m_shakeOffset, (height() - fieldHeight) / 2, fieldWidth, fieldHeight);
    m_button->setGeometry(fieldWidth + kSpacing, (height() - kButtonSide) / 2, kButtonSide, kButtonSide);
}

bool RenameField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_button && event->type() == QEvent::MouseButtonPress) {
        // The press may take the focus from the line edit; that leaving is the
        // click's own and must not submit a second time.
        m_skipNextEndEditing = true;
    } else if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            if (!m_detached && onCancel) onCancel();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Taken here: a line edit hands Return on to its parents after
            // submitting, and once the rename has ended (the extension
            // question answered meanwhile) the window reads it as "rename".
            commit();
            return true;
        }
    } else if (watched == m_edit && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The window going to the background (or a question over it) is no
        // leaving of the field; a click elsewhere or Tab is.
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        if (m_skipNextEndEditing) {
            m_skipNextEndEditing = false;
            return false;
        }
        commit();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace glimra
