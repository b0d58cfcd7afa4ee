#pragma once
// Shows an animated image as it plays: each frame fitted into the view and
// centred, decoded at that size, with nothing drawn around it. The canvas gives
// the file and whether it plays; pausing keeps the frame, a new file shows its
// own first frame, and removing the view lets the file go.

#include <QWidget>

#include "media/animation_playback.h"

namespace glimra {

class AnimatedImageView : public QWidget {
    Q_OBJECT
public:
    explicit AnimatedImageView(QWidget* parent = nullptr,
                               AnimationPlayback::Services services = AnimationPlayback::Services::standard());
    ~AnimatedImageView() override;

    // The file shown and whether it plays.
    void updateAnimation(const QString& url, bool playing);
    AnimationPlayback& playback() { return m_playback; }
    // Where the frame lies, in view coordinates; empty without a frame.
    QRectF frameRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void frameSizeChanged();

    AnimationPlayback m_playback;
};

}  // namespace glimra
