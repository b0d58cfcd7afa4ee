#include "platform/display_sleep_inhibitor.h"

namespace glimra {

void DisplaySleepRequest::setState(State state) {
    if (m_state == state) return;
    m_state = state;
    emit stateChanged(state);
}

void DisplaySleepHold::release() {
    // Moved out first: a receiver of the state change may drop this hold again.
    const std::shared_ptr<DisplaySleepRequest> request = std::move(m_request);
    if (request && request->state() != DisplaySleepRequest::State::released) request->release();
}

}  // namespace glimra
