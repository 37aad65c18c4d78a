#include "Configuration/Decoding/DecodingContext.h"

#include "Configuration/Decoding/SharedSnapshot.h"

namespace vestril::config {

namespace {

SharedSnapshot<DecodingContext>& publishedContext() {
    static SharedSnapshot<DecodingContext> published(std::make_shared<const DecodingContext>());
    return published;
}

} // namespace

std::shared_ptr<DecodingContext>& DecodingContext::currentSlot() {
    thread_local std::shared_ptr<DecodingContext> current;
    return current;
}

DecodingContext* DecodingContext::current() {
    return currentSlot().get();
}

std::shared_ptr<const DecodingContext> DecodingContext::published() {
    return publishedContext().load();
}

std::shared_ptr<const DecodingContext> DecodingContext::active() {
    if (const auto& current = currentSlot()) {
        return current;
    }
    return published();
}

void DecodingContext::publish(std::shared_ptr<const DecodingContext> context) {
    publishedContext().store(std::move(context));
}

} // namespace vestril::config
