#pragma once

#include "Configuration/Components/ContainerItem.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vestril::config {

// One page of the window: a row of containers shown side by side. A slide whose containers cannot
// share its width ("IsLarge" and "WidthRatio" of the containers) is refused right after decoding.
struct SlideItem : KeysCodableItem<SlideItem> {
    static std::string simpleTypeName() { return "SlideItem"; }

    // clang-format off
    //  field                                 key                        default       requirement
    Key<std::vector<ContainerItem>> containers{this, "Containers",            {},           required};
    ColorKey containersBorderColor           {this, "ContainersBorderColor", std::nullopt, optional, Library::colorStyles};
    Key<bool> hidePreviousButton             {this, "HidePreviousButton",    false,        optional};
    Key<bool> hideNextButton                 {this, "HideNextButton",        false,        optional};
    // clang-format on

    // The containers share the width by the view's own rule.
    struct NotSpecified {
        std::vector<ContainerItem> containers;
    };
    // Each container takes its share of the width.
    struct ContainerRatio {
        ContainerItem container;
        double ratio = 0;
    };
    struct Ratio {
        std::vector<ContainerRatio> ratios;
    };
    using ContainersComposition = std::variant<NotSpecified, Ratio>;

    // How the slide's width is shared, computed on every call from the containers as decoded:
    // "IsLarge" on a slide of two containers gives 2/3 to the large one and 1/3 to the other;
    // otherwise given ratios are kept and the containers without one share the rest equally.
    ContainersComposition containersComposition() const;

    // The width rules of the containers; the first one broken fails with `custom` at the path of
    // "Containers".
    void validateAfterDecoding() const override;
    // "IsLarge": exactly two containers, not both large.
    void validateLargeContainers() const;
    // "WidthRatio": the ratios sum to at most 1, to exactly 1 when every container has one, and to
    // less than 1 when some have none.
    void validateWidthRatios() const;
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<SlideItem>;
extern template class KeyWrapper<std::vector<SlideItem>>;

} // namespace vestril::config
