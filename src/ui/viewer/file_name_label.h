#pragma once
// The current file's name, on one of two surfaces. In the status row: its
// folder's name and its own ("Holiday/beach.jpg"), one line, shortened in the
// middle when room is short, with the full path as its tooltip. In the window's
// top row: the name alone (at most 24 characters, the extension kept) in a
// 130 pt frame that a click turns into the rename field. While the model runs a
// rename on the label's surface, the rename field takes the label's place.

#include <QPointer>
#include <QString>
#include <QWidget>

#include "model/rename_surface.h"
#include "ui/shared/appearance_follower.h"

class QLabel;

namespace glimra {

class RenameField;
class ViewerModel;

// "Holiday/beach.jpg"; the bare name for a file directly in "/".
QString shortDisplayPath(const QString& path);

class FileNameLabel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTitleWidth = 130;
    static constexpr int kTitleHeight = 22;
    static constexpr int kTitleMaxCharacters = 24;
    static constexpr int kTitleFontPixelSize = 13;
    static constexpr int kTitlePadding = 6;
    static constexpr qreal kTitleCornerRadius = 6;
    static constexpr qreal kHoverOpacity = 0.06;
    static constexpr int kInfoFieldWidth = 240;
    static constexpr int kTitleFieldExtra = 44;
    static constexpr int kTitleFieldMinWidth = 96;
    static constexpr int kMessageOffset = 26;
    static constexpr int kMessageFontPixelSize = 11;

    FileNameLabel(RenameSurface surface, Appearance* appearance, QWidget* parent = nullptr);
    ~FileNameLabel() override;

    // The model whose rename shows here; a click on the top-row label starts one.
    void setModel(ViewerModel* model);

    void setURL(const QString& url);
    const QString& url() const { return m_url; }
    QString text() const { return m_text; }
    RenameSurface surface() const { return m_surface; }
    // The width of the whole text (or of the field while editing here);
    // narrower frames shorten the text in the middle.
    int idealWidth() const;
    // What is painted in the current width.
    QString shownText() const;

    // The rename runs on this label's surface.
    bool isEditingHere() const;
    RenameField* field() const;
    QLabel* refusalLabel() const;
    // The field's width on the top row: the draft's width plus room for the
    // button, within 96 to 130.
    int titleFieldWidth(const QString& draft) const;

signals:
    // The field opened or closed: the row lays its items out again.
    void editingChanged();
    // The name shown changed without a new URL (a rename under way began or
    // failed): the row makes room for it.
    void nameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void syncRename();
    // Takes the name (and its tooltip) from the URL as the model names it.
    void showName();
    void placeEditor();
    void showRefusal();
    QFont titleFont() const;

    RenameSurface m_surface;
    AppearanceFollower m_appearance;
    QPointer<ViewerModel> m_model;
    QString m_url;
    // m_url as named while its rename runs.
    QString m_shownURL;
    QString m_text;
    bool m_hovering = false;
    QPointer<RenameField> m_field;
    QPointer<QLabel> m_refusal;
    int m_seenRefusals = 0;
    int m_seenReseeds = 0;
};

}  // namespace glimra
