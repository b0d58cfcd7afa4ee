#pragma once
// Takes vertical scrolling over its rectangle as volume steps, and lets every
// click through to the controls above it. It watches the application's wheel
// events while it is in a window (a wheel event goes to the widget under the
// pointer, which is some other control here), and swallows only those of its
// own window that land inside it with a vertical delta.

#include <QWheelEvent>
#include <QWidget>

#include <functional>

namespace glimra {

// A wheel event's vertical delta as the volume reads it: a trackpad's pixels,
// or a wheel's lines (a notch scrolls the desktop's number of lines, 3 unless
// changed). Positive when scrolling up, away from the user.
double verticalScrollDelta(const QWheelEvent& event);

class ScrollVolumeCatcher : public QWidget {
    Q_OBJECT
public:
    explicit ScrollVolumeCatcher(QWidget* parent = nullptr);
    ~ScrollVolumeCatcher() override;

    // Called with the vertical delta of each scroll it takes.
    void setOnScroll(std::function<void(double)> onScroll) { m_onScroll = std::move(onScroll); }
    // The width changes, the origin and height stay.
    void setCatchWidth(int width);

    // Watching the application's wheel events (only while in a shown window).
    bool isMonitoring() const { return m_monitoring; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setMonitoring(bool on);

    std::function<void(double)> m_onScroll;
    bool m_monitoring = false;
};

}  // namespace glimra
