#include "ui/viewer/folder_search_field.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>

#include "model/viewer_model.h"
#include "ui/shared/symbol_icons.h"
#include "ui/shared/system_colours.h"
#include "ui/viewer/toolbar_focus.h"

namespace glimra {

namespace {

const QString kPlaceholder = QStringLiteral("Search this folder");
const QString kSearchSymbol = QStringLiteral("magnifyingglass");
const QString kClearSymbol = QStringLiteral("xmark.circle.fill");
const QString kClearName = QStringLiteral("Clear");
constexpr double kSearchSymbolPointSize = 11;
// As the label colour is to the plain text colour.
constexpr qreal kSymbolOpacity = 0.85;
// The clear button is a quieter disc than the magnifier.
constexpr qreal kClearOpacity = 0.45;

// Spaces and tabs only: a line break is part of the query.
QString trimmedOfSpaces(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(text[start])) ++start;
    while (end > start && blank(text[end - 1])) --end;
    return text.mid(start, end - start);
}

}  // namespace

std::optional<QString> resultCountText(int count, const QString& query) {
    if (trimmedOfSpaces(query).isEmpty()) return std::nullopt;
    if (count == 0) return QStringLiteral("No results");
    if (count == 1) return QStringLiteral("1 result");
    return QStringLiteral("%1 results").arg(count);
}

FolderSearchField::FolderSearchField(ViewerModel* model, CropStopFocus focusCropStop, QWidget* parent)
    : QLineEdit(parent),
      m_model(model),
      m_focusCropStop(std::move(focusCropStop)),
      m_count(new QLabel(this)),
      m_seenRequests(model->searchFocusRequests()),
      m_seenReturns(model->searchFocusReturns()) {
    setPlaceholderText(kPlaceholder);
    setAccessibleName(kPlaceholder);
    setFixedHeight(kHeight);
    m_symbol = addAction(QIcon(), QLineEdit::LeadingPosition);
    // Drawn here rather than the style's clear button, whose picture loads
    // every image format plugin of the process when the window is built.
    m_clear = addAction(QIcon(), QLineEdit::TrailingPosition);
    m_clear->setText(kClearName);
    m_clear->setVisible(false);
    // Emptied from its button the search is over: the keyboard goes back to
    // the photo (Escape empties it and stays, for typing another query).
    connect(m_clear, &QAction::triggered, this, [this] {
        clear();
        m_model->leaveSearchField();
    });
    applySymbolColour();
    setText(model->searchText());

    QFont font = m_count->font();
    font.setPixelSize(kCountPointSize);
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    m_count->setFont(font);
    m_count->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_count->hide();

    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        m_model->setSearchText(text);
    });
    m_clear->setVisible(!text().isEmpty());
    followModel();
    refreshCount();
}

void FolderSearchField::applySymbolColour() {
    const QColor text = palette().color(QPalette::Active, QPalette::Text);
    m_symbol->setIcon(symbolIcon(kSearchSymbol, kSearchSymbolPointSize, withOpacity(text, kSymbolOpacity)));
    m_clear->setIcon(symbolIcon(kClearSymbol, kSearchSymbolPointSize, withOpacity(text, kClearOpacity)));
}

void FolderSearchField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && m_symbol) {
        applySymbolColour();
        refreshCount();
    }
}

void FolderSearchField::followModel() {
    connect(m_model->fileList(), &FileList::searchTextChanged, this, [this] {
        // A query set by the model shows without moving the keyboard.
        if (text() != m_model->searchText()) setText(m_model->searchText());
        refreshCount();
    });
    connect(m_model->fileList(), &FileList::filesChanged, this, [this] { refreshCount(); });
    connect(m_model, &ViewerModel::searchFocusRequestsChanged, this, [this] { takeFocusRequest(); });
    connect(m_model, &ViewerModel::searchFocusReturnsChanged, this, [this] { takeFocusReturn(); });
}

std::optional<QString> FolderSearchField::countText() const {
    return resultCountText(int(m_model->files().size()), m_model->searchText());
}

void FolderSearchField::refreshCount() {
    const std::optional<QString> count = countText();
    m_count->setText(count.value_or(QString()));
    m_count->setVisible(count.has_value());
    setAccessibleDescription(count.value_or(QString()));
    // The field's accessible value is its text; the count is its description.
    QPalette palette = m_count->palette();
    palette.setColor(QPalette::WindowText, withOpacity(palette.color(QPalette::Text), kCountOpacity));
    m_count->setPalette(palette);
    placeCount();
}

void FolderSearchField::placeCount() {
    const QSize size = m_count->sizeHint();
    m_count->setGeometry(width() - kCountTrailingPadding - size.width(), (height() - size.height()) / 2, size.width(),
                         size.height());
}

void FolderSearchField::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    placeCount();
}

// On the next turn, after whatever else this one changes in the window.
void FolderSearchField::takeFocusRequest() {
    if (m_model->searchFocusRequests() == m_seenRequests) return;
    m_seenRequests = m_model->searchFocusRequests();
    QPointer<FolderSearchField> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (!self || !self->isEnabled()) return;
            self->setFocus(Qt::ShortcutFocusReason);
            self->selectAll();
        },
        Qt::QueuedConnection);
}

void FolderSearchField::takeFocusReturn() {
    if (m_model->searchFocusReturns() == m_seenReturns) return;
    m_seenReturns = m_model->searchFocusReturns();
    if (hasFocus()) window()->setFocus(Qt::OtherFocusReason);
}

void FolderSearchField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    m_model->setSearchFieldFocused(true);
}

void FolderSearchField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A menu or another window taking the keyboard for a moment leaves the
    // editing where it was.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason) {
        m_model->setSearchFieldFocused(false);
    }
}

bool FolderSearchField::tabbed(bool backward) {
    QWidget* host = window();
    if (!host) return false;
    if (m_model->cropSession() && m_focusCropStop &&
        m_focusCropStop(backward ? kLastCropStop : kFirstCropStop, host)) {
        return true;
    }
    return moveToolbarFocus(host, backward, *m_model);
}

// Tab reaches the widget before its key handler does.
bool FolderSearchField::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool tab = key->key() == Qt::Key_Tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool backtab = key->key() == Qt::Key_Backtab ||
                             (key->key() == Qt::Key_Tab && key->modifiers().testFlag(Qt::ShiftModifier));
        if ((tab || backtab) && tabbed(backtab)) return true;
    }
    return QLineEdit::event(event);
}

void FolderSearchField::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            m_model->leaveSearchField();
            event->accept();
            return;
        case Qt::Key_Escape:
            if (!m_model->searchText().isEmpty()) {
                m_model->setSearchText(QString());
                setText(QString());
            } else {
                m_model->leaveSearchField();
            }
            event->accept();
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

}  // namespace glimra
