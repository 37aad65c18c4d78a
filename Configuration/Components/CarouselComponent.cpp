/*
 * Checks a decoded carousel's keys against its pages: first the default index, then the auto
 * scroll delay. The first failure throws at the path of its own key, so a bad index hides a bad
 * delay.
 */
#include "Configuration/Components/CarouselComponent.h"

#include "Configuration/Components/ComponentItem.h"

#include <cstdint>
#include <string>

namespace vestril::config {

VESTRIL_KIND_MEMBERS_HERE(CarouselComponent);

void CarouselComponent::validateAfterDecoding() const {
    const std::int64_t index = defaultIndex->rawValue();
    const std::size_t count = components->rawValue().size();
    // With three pages, 0 to 2 pass. An empty list fails even at the default index, since 0 >= 0.
    // The cast is reached only by a non-negative index, so it keeps the value.
    if (index < 0 || static_cast<std::uint64_t>(index) >= count) {
        throw ConfigurationError::custom(
            defaultIndex->keyPath(),
            "When specified, the carousel default index (" + std::to_string(index) +
                ") should be greater than or equal to 0 and lesser than the components "
                "count (" +
                std::to_string(count) + ") in the carousel.");
    }
    // A delay that is no number would never time the pages; it fails as one below 1.
    if (const auto& delay = scrollDelay->rawValue(); delay && !(*delay >= 1)) {
        throw ConfigurationError::custom(
            scrollDelay->keyPath(), "When specified, the carousel auto scroll delay (" +
                                        scrollDelay->keyName() + ") should be greater than or equal to 1.");
    }
}

} // namespace vestril::config
