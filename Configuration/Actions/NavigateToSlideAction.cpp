/*
 * Chooses where a slide jump goes and checks its index after decoding. An index given in the
 * configuration takes precedence over the offset, and only such an index is checked against the
 * slide count.
 */
#include "Configuration/Actions/NavigateToSlideAction.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Decoding/DecodingContext.h"

#include <cstddef>
#include <cstdint>

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(NavigateToSlideAction);

NavigateToSlideAction::Jump NavigateToSlideAction::jump() const {
    if (slideIndex->wasGivenValueWhileDecoding()) {
        return Jump::index(slideIndex->wrappedValue());
    }
    return Jump::offset(slideOffset->wrappedValue());
}

void NavigateToSlideAction::validateAfterDecoding() const {
    if (!slideIndex->wasGivenValueWhileDecoding()) {
        return;
    }
    const std::int64_t index = slideIndex->rawValue();
    const DecodingContext* context = DecodingContext::current();
    // Without a current context the count is 0, so any given index is rejected.
    const std::size_t count = context ? context->slidesCount : 0;
    // The cast is reached only for a non-negative index. With 5 slides, 0 to 4 pass and 5 throws.
    if (index >= 0 && static_cast<std::uint64_t>(index) < count) {
        return;
    }
    throw ConfigurationError::custom(
        slideIndex->keyPath(),
        "When specified, the index (" + std::to_string(index) +
            ") should be greater than or equal to 0 and lesser than the slides count (" +
            std::to_string(count) + ").");
}

} // namespace vestril::config
