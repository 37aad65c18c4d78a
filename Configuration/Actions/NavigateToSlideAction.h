#pragma once

#include "Configuration/Actions/ActionItemProtocol.h"

#include <cstdint>
#include <string>

namespace vestril::config {

// Moves the main window to the slide at "Index", or by "Offset" slides from the current one
// (backwards when negative). Exactly one of the two keys is given.
struct NavigateToSlideAction : ActionKind<NavigateToSlideAction> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(NavigateToSlideAction);

    // Where the action goes, resolved from the key that was given.
    struct Jump {
        enum class Kind { index, offset };
        Kind kind = Kind::offset;
        std::int64_t value = 0;

        static Jump index(std::int64_t slideIndex) { return {Kind::index, slideIndex}; }
        static Jump offset(std::int64_t slideOffset) { return {Kind::offset, slideOffset}; }

        friend bool operator==(const Jump&, const Jump&) = default;
    };

    static std::string simpleTypeName() { return "NavigateToSlide"; }

    Key<std::int64_t> slideIndex{this, "Index", 0, requiredExcluding({"Offset"})};
    Key<std::int64_t> slideOffset{this, "Offset", 0, requiredExcluding({"Index"})};

    // `index` when "Index" was given in the file, else `offset` (0 for an item never decoded).
    Jump jump() const;

    // A given "Index" must name one of the slides of the file being decoded.
    void validateAfterDecoding() const override;
};

} // namespace vestril::config
