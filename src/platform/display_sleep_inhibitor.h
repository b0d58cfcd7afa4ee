#pragma once
// Keeping the display awake while a slideshow runs. A hold is an RAII handle:
// whoever owns it (the slideshow) lets go by dropping it, so every way out
// (stop, window close, quit) releases it. The answer may come after the ask,
// and the desktop service behind it may go away; the request tells both.

#include <QObject>

#include <memory>

namespace glimra {

// One ask to keep the display awake, as its inhibitor tracks it.
class DisplaySleepRequest : public QObject {
    Q_OBJECT
public:
    enum class State {
        pending,   // asked, no answer yet
        held,      // the display is kept awake
        refused,   // no bus, no service, or it said no
        lost,      // it was held, then the service went away
        released,  // let go by its hold
    };
    Q_ENUM(State)

    State state() const { return m_state; }

signals:
    void stateChanged(glimra::DisplaySleepRequest::State state);

protected:
    void setState(State state);
    // Lets go once; called by the hold.
    virtual void release() = 0;

private:
    friend class DisplaySleepHold;
    State m_state = State::pending;
};

// Move-only; dropping or releasing it lets the display sleep again.
class DisplaySleepHold {
public:
    DisplaySleepHold() = default;
    explicit DisplaySleepHold(std::shared_ptr<DisplaySleepRequest> request) : m_request(std::move(request)) {}
    DisplaySleepHold(DisplaySleepHold&&) noexcept = default;
    DisplaySleepHold& operator=(DisplaySleepHold&& other) noexcept {
        if (this != &other) {
            release();
            m_request = std::move(other.m_request);
        }
        return *this;
    }
    DisplaySleepHold(const DisplaySleepHold&) = delete;
    DisplaySleepHold& operator=(const DisplaySleepHold&) = delete;
    ~DisplaySleepHold() { release(); }

    // The display is kept awake now.
    bool isHeld() const { return m_request && m_request->state() == DisplaySleepRequest::State::held; }
    // Nothing to release: never asked, or already released.
    bool isEmpty() const { return !m_request; }
    void release();
    // To follow the answer and later losses (null for an empty hold).
    const DisplaySleepRequest* request() const { return m_request.get(); }

private:
    std::shared_ptr<DisplaySleepRequest> m_request;
};

class DisplaySleepInhibitor {
public:
    // The name the desktop shows for the hold.
    static constexpr const char* kReason = "Glimra slideshow";

    virtual ~DisplaySleepInhibitor() = default;
    // Asks for the display to stay awake. Never blocks; a failure is the
    // request's state, not an error to report.
    [[nodiscard]] virtual DisplaySleepHold hold() = 0;
};

}  // namespace glimra
