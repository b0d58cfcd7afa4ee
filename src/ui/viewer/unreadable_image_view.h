#pragma once
// What the canvas shows in place of a photo that gave nothing: the mascot's
// error picture, a title, a message in the user's words for the reason (damaged
// or unknown format, too large, unreadable, gone), an optional note, and the
// buttons to show the file in its folder and to go on to the next item.

#include <QPointer>
#include <QWidget>

#include <optional>

#include "platform/decode_result.h"
#include "platform/appearance.h"

class QAbstractButton;

namespace glimra {

class ToloButton;
class ToloButtonPair;
class ToloStatePanel;

// The message under the title for a file that gave nothing, and the note on a
// line of its own under it when there is one.
QString unreadableImageMessage(const QString& fileName, std::optional<DecodeFailure> reason,
                               const std::optional<QString>& note);

class UnreadableImageView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kStageHeight = 235;
    static constexpr double kTextWidth = 420;

    explicit UnreadableImageView(Appearance* appearance, QWidget* parent = nullptr);

    // The failed file, why it failed, its note, and whether there is another item
    // to go on to.
    void setFailure(const QString& url, std::optional<DecodeFailure> reason, const std::optional<QString>& note,
                    bool canSkip);

    QString title() const;
    QString message() const;
    QAbstractButton* revealButton() const;
    // None when there is no other item.
    QAbstractButton* skipButton() const;
    ToloStatePanel* panel() const { return m_panel; }

signals:
    void revealRequested();
    void skipRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    Appearance* m_appearance;
    ToloStatePanel* m_panel = nullptr;
    QPointer<ToloButtonPair> m_pair;
    QPointer<ToloButton> m_lone;
    std::optional<bool> m_canSkip;
};

}  // namespace glimra
