#include "reader/readerlinkstate.h"

namespace codarvine {

void ReaderLinkState::show(ReaderDisplayState state) {
    m_shown = state;
    m_observer.showState(state);
    if (state == ReaderDisplayState::Connected) {
        noteFailure({}); // the reader answers: nothing stands in the way any more
    }
}

void ReaderLinkState::noteFailure(const AccessFailure& failure) {
    if (failure != m_failure) {
        m_failure = failure;
        m_observer.showFailure(failure);
    }
}

} // namespace codarvine
