#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <optional>
#include <string>

namespace vestril::config {

// Empty room in a container ("Type" "Spacer").
struct SpacerComponent : ComponentKind<SpacerComponent> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(SpacerComponent);

    static std::string simpleTypeName() { return "Spacer"; }

    //  field                          key           default       requirement
    // Points. None: the spacer takes the free space of its container.
    Key<std::optional<double>> height{this, "Height", std::nullopt, optional};
};

} // namespace vestril::config
