#pragma once
// What the canvas shows in place of a photo that gave nothing: the mascot's
// error picture, a title, a message in the user's words for the reason (damaged
// or unknown format, too large, unreadable, gone), an optional note, and the
// buttons to show the file in its folder and to go on to the next item.

#include <QPointer>
#include <QWidget>

#include <optional>

#include "platform/decode_result.h"
#include "ui/shared/appearance_follower.h"

class QAbstractButton;

namespace glimra {

class BalancedText;
class ToloButton;
class ToloButtonPair;
class ToloStage;

// The message under the title for a file that gave nothing, and the note on a
// line of its own under it when there is one.
QString unreadableImageMessage(const QString& fileName, std::optional<DecodeFailure> reason,
                               const std::optional<QString>& note);

class UnreadableImageView : public QWidget {
    Q_OBJECT
public:
    static constexpr double kStageHeight = 235;
    static constexpr double kTextWidth = 420;
    static constexpr double kTitleFontSize = 20;
    static constexpr double kMessageFontSize = 13;
    static constexpr double kMessageOpacity = 0.85;
    static constexpr int kColumnSpacing = 14;
    static constexpr int kTextSpacing = 10;
    static constexpr int kActionsTopPadding = 8;
    static constexpr int kSidePadding = 20;
    // The stage takes what is left above the texts, at least this much.
    static constexpr double kTextRoom = 180;
    static constexpr double kSmallestStage = 120;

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

signals:
    void revealRequested();
    void skipRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColours();

    AppearanceFollower m_appearance;
    ToloStage* m_stage = nullptr;
    BalancedText* m_title = nullptr;
    BalancedText* m_message = nullptr;
    ToloButtonPair* m_pair = nullptr;
    ToloButton* m_lone = nullptr;
    bool m_canSkip = false;
};

}  // namespace glimra
