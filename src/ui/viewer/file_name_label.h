#pragma once
// The current file's name where the status row shows it: its folder's name and
// its own ("Holiday/beach.jpg"), one line, shortened in the middle when room is
// short (it gives way before the other texts of the row do), with the full path
// as its tooltip. The in-place rename field takes this place while a rename
// runs on this surface; that field is the rename's own view.

#include <QString>
#include <QWidget>

#include "model/rename_surface.h"
#include "ui/shared/appearance_follower.h"

namespace glimra {

// "Holiday/beach.jpg"; the bare name for a file directly in "/".
QString shortDisplayPath(const QString& path);

class FileNameLabel : public QWidget {
    Q_OBJECT
public:
    FileNameLabel(RenameSurface surface, Appearance* appearance, QWidget* parent = nullptr);

    void setURL(const QString& url);
    const QString& url() const { return m_url; }
    QString text() const { return m_text; }
    RenameSurface surface() const { return m_surface; }
    // The width of the whole text; narrower frames shorten it in the middle.
    int idealWidth() const;
    // What is painted in the current width.
    QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    RenameSurface m_surface;
    AppearanceFollower m_appearance;
    QString m_url;
    QString m_text;
};

}  // namespace glimra
