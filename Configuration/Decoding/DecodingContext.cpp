/*
 * Keeps the current decoding context in a thread-local slot, which is empty until a session fills
 * it.
 */
#include "Configuration/Decoding/DecodingContext.h"

namespace vestril::config {

std::shared_ptr<DecodingContext>& DecodingContext::currentSlot() {
    thread_local std::shared_ptr<DecodingContext> current;
    return current;
}

DecodingContext* DecodingContext::current() {
    return currentSlot().get();
}

} // namespace vestril::config
