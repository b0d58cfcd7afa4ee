#pragma once
// An inhibitor that keeps nothing awake and answers as the test says: the
// stand-in for the desktop's screen saver in tests of the slideshow.

#include <memory>
#include <vector>

#include "platform/display_sleep_inhibitor.h"

namespace glimra {

class FakeDisplaySleepInhibitor final : public DisplaySleepInhibitor {
public:
    enum class Answer { grant, refuse, later };

    // How the next holds are answered.
    Answer answer = Answer::grant;

    DisplaySleepHold hold() override {
        auto request = std::make_shared<Request>(m_counts);
        ++m_counts->asked;
        if (answer == Answer::grant) request->grant();
        if (answer == Answer::refuse) request->refuse();
        m_requests.push_back(request);
        return DisplaySleepHold(request);
    }

    // Answers every hold still waiting (Answer::later); released ones stay released.
    void answerPending(bool grant) {
        for (const std::shared_ptr<Request>& request : live())
            if (request->state() == DisplaySleepRequest::State::pending) grant ? request->grant() : request->refuse();
    }
    // The desktop service went away: what was held is lost.
    void loseService() {
        for (const std::shared_ptr<Request>& request : live())
            if (request->state() == DisplaySleepRequest::State::held) request->lose();
    }

    int asked() const { return m_counts->asked; }
    int releases() const { return m_counts->released; }
    // Holds keeping the display awake now.
    int heldCount() const {
        int held = 0;
        for (const std::shared_ptr<Request>& request : live())
            if (request->state() == DisplaySleepRequest::State::held) ++held;
        return held;
    }

private:
    struct Counts {
        int asked = 0;
        int released = 0;
    };

    class Request final : public DisplaySleepRequest {
    public:
        explicit Request(std::shared_ptr<Counts> counts) : m_counts(std::move(counts)) {}
        void grant() { setState(State::held); }
        void refuse() { setState(State::refused); }
        void lose() { setState(State::lost); }

    protected:
        void release() override {
            ++m_counts->released;
            setState(State::released);
        }

    private:
        std::shared_ptr<Counts> m_counts;
    };

    std::vector<std::shared_ptr<Request>> live() const {
        std::vector<std::shared_ptr<Request>> requests;
        for (const std::weak_ptr<Request>& weak : m_requests)
            if (std::shared_ptr<Request> request = weak.lock()) requests.push_back(request);
        return requests;
    }

    std::shared_ptr<Counts> m_counts = std::make_shared<Counts>();
    std::vector<std::weak_ptr<Request>> m_requests;
};

}  // namespace glimra
