#pragma once

#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>

namespace vestril::config {

// Free space on each side of a component or container; a side left out stays absent, so the view
// keeps its own spacing there.
struct MarginsItem : KeysCodableItem<MarginsItem> {
    static std::string simpleTypeName() { return "MarginsItem"; }

    Key<std::optional<double>> top{this, "Top", std::nullopt, optional};
    Key<std::optional<double>> right{this, "Right", std::nullopt, optional};
    Key<std::optional<double>> bottom{this, "Bottom", std::nullopt, optional};
    Key<std::optional<double>> left{this, "Left", std::nullopt, optional};
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<MarginsItem>;
extern template class KeyWrapper<std::optional<MarginsItem>>;

} // namespace vestril::config
