/*
 * Makes a new decoding context current in the constructor and puts the earlier one back once,
 * either in finish() or, when that was not reached, in the destructor.
 */
#include "Configuration/Decoding/DecodingSession.h"

#include <stdexcept>

namespace vestril::config {

DecodingSession::DecodingSession()
    : m_context(std::make_shared<DecodingContext>()), m_previous(std::move(DecodingContext::currentSlot())) {
    DecodingContext::currentSlot() = m_context;
}

DecodingSession::~DecodingSession() {
    if (m_isCurrent) {
        restorePrevious();
    }
}

std::shared_ptr<DecodingContext> DecodingSession::finish() {
    if (!m_isCurrent) {
        throw std::logic_error("a decoding session finishes once");
    }
    restorePrevious();
    // In order before the context is shared: later reads change nothing.
    m_context->populatableRecords.records.settle();
    return m_context;
}

void DecodingSession::restorePrevious() {
    // The move leaves m_previous empty, so m_isCurrent must keep this from running twice.
    DecodingContext::currentSlot() = std::move(m_previous);
    m_isCurrent = false;
}

} // namespace vestril::config
