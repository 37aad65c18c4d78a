#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"
#include "Configuration/Components/ComponentsKey.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vestril::config {

// Components shown as pages, one at a time ("Type" "Carousel"); a page may itself be a carousel.
// Include ComponentItem.h to use its pages.
struct CarouselComponent : ComponentKind<CarouselComponent> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(CarouselComponent);

    static std::string simpleTypeName() { return "Carousel"; }

    // clang-format off
    //  field                                 key                            default       requirement
    // "Components", required.
    Key<std::vector<ComponentItem>> components{this, makeComponentsKeyWrapper()};
    Key<double> height                       {this, "Height",                      300.0,        optional};
    Key<double> cornerRadius                 {this, "CornerRadius",                30.0,         optional};
    Key<bool> alwaysShowNavigationButtons    {this, "AlwaysShowNavigationButtons", false,        optional};
    Key<bool> alwaysShowPageIndicators       {this, "AlwaysShowPageIndicators",    false,        optional};
    // The page shown first, from 0; as wide as the file's integers, so a huge index fails the
    // index check rather than the type.
    Key<std::int64_t> defaultIndex           {this, "DefaultIndex",                0,            optional};
    // Seconds between automatic moves to the next page; none: no automatic scrolling.
    Key<std::optional<double>> scrollDelay   {this, "ScrollDelay",                 std::nullopt, optional};
    // clang-format on

    // The default index lies within the pages (also when not given), then a given delay is at
    // least one second.
    void validateAfterDecoding() const override;
};

} // namespace vestril::config
