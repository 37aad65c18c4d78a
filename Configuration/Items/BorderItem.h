#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>

namespace vestril::config {

// A line drawn along the top or bottom edge of a component.
struct BorderItem : KeysCodableItem<BorderItem> {
    using Edge = BorderEdge;

    static std::string simpleTypeName() { return "BorderItem"; }

    // clang-format off
    //  field                        key              default       requirement, range
    Key<Edge> edge                  {this, "Edge",         Edge::top,    required};
    ColorKey color                  {this, "Color",        std::nullopt, optional, Library::colorStyles};
    // The length of the line as a share of the component's width.
    Key<double> widthPercent        {this, "WidthPercent", 0.9,          optional, ClosedRange{0, 1}};
    // The thickness of the line.
    Key<std::optional<double>> height{this, "Height",      std::nullopt, optional};
    // clang-format on
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::optional<BorderItem>>;

} // namespace vestril::config
