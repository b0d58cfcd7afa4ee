#pragma once
// The Open dialog: one photo, one video or one folder, chosen in a file dialog
// that starts in the user's Pictures (or the next existing folder) and opens
// the choice in the active viewer window.
//
// The platform's file dialogs choose either files or folders, never both, so
// this is Qt's own dialog in file mode: double-clicking a folder enters it,
// while selecting a folder and pressing Open chooses it. Items that cannot be
// opened show dimmed and cannot be chosen.

#include <QFileDialog>
#include <QHash>
#include <QSortFilterProxyModel>

#include <optional>

namespace glimra {

namespace OpenPanelRules {

// Between the dialog and its file system model: an item is enabled and
// selectable only when isOpenableURL holds for it. The answers are kept per
// path, size and modification time, since a listing asks again on every paint.
class Filter : public QSortFilterProxyModel {
public:
    explicit Filter(QObject* parent = nullptr);
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The file system path of a row, empty for none.
    QString pathOf(const QModelIndex& index) const;

private:
    bool openable(const QModelIndex& sourceIndex) const;

    mutable QHash<QString, bool> m_answers;
};

}  // namespace OpenPanelRules

class OpenPanel : public QFileDialog {
    Q_OBJECT
public:
    static inline const QString kMessage = QStringLiteral("Choose a photo, a video or a folder");
    // Room for the names, sizes, kinds and dates of the list.
    static constexpr int kWidth = 820;
    static constexpr int kHeight = 520;

    explicit OpenPanel(QWidget* parent = nullptr);

    // The chosen photo, video or folder once the dialog was accepted.
    const std::optional<QString>& chosenURL() const { return m_chosen; }

public slots:
    void accept() override;

private:
    void addMessage();

    std::optional<QString> m_chosen;
};

// Puts the widget above everything else of one of Qt's own file dialogs.
void placeAboveFileDialog(QFileDialog& dialog, QWidget* message);

// Runs the Open dialog application-modal; a choice opens in the active viewer
// model after its unsaved-edits question. Cancel does nothing.
void showOpenPanel();

}  // namespace glimra
