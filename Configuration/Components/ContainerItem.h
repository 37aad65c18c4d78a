#pragma once

#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Components/ComponentsKey.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Items/MarginsItem.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>
#include <vector>

namespace vestril::config {

// A column of components in a slide (or the side container). "IsLarge" and "WidthRatio" say how
// the slide shares its width between its containers; one container gives at most one of them.
// Include ComponentItem.h to use the components.
struct ContainerItem : KeysCodableItem<ContainerItem> {
    static std::string simpleTypeName() { return "ContainerItem"; }

    // clang-format off
    //  field                                              key                              default       requirement, range
    // "Components", required.
    Key<std::vector<ComponentItem>> components{this, makeComponentsKeyWrapper()};
    Key<MarginsItem> margins                              {this, "Margins",                     MarginsItem(), optional};
    Key<bool> isLarge                                     {this, "IsLarge",                     false,        exclude({"WidthRatio"})};
    // clang-format on
    Key<std::optional<InputDistribution>> inputComponentDistribution{this, "InputComponentsDistribution",
                                                                     std::nullopt, optional};
    // clang-format off
    Key<std::optional<double>> inputComponentPercentWidth {this, "InputComponentPercentWidth",  std::nullopt, optional};
    ColorKey borderColor                                  {this, "BorderColor",                 std::nullopt, optional, Library::colorStyles};
    Key<std::optional<double>> widthRatio                 {this, "WidthRatio",                  std::nullopt, exclude({"IsLarge"}), ClosedRange{0, 1}};
    // The location of an image shown behind the container; empty for none.
    Key<std::string> backgroundImage                      {this, "BackgroundImage",             "",           optional};
    // clang-format on

    // A new default container, for where one must exist before one is configured.
    static ContainerItem defaultValue() { return ContainerItem(); }
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<ContainerItem>;
extern template class KeyWrapper<std::vector<ContainerItem>>;

} // namespace vestril::config
