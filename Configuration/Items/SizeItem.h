#pragma once

#include "Configuration/Keys/KeysCodableItem.h"

#include <string>

namespace vestril::config {

// A height and a width in points; a size dictionary gives both. No range: zero and negative
// values are the view's business. Two sizes are equal when both keys are.
struct SizeItem : KeysCodableItem<SizeItem> {
    static std::string simpleTypeName() { return "SizeItem"; }

    Key<double> height{this, "Height", 0.0, required};
    Key<double> width{this, "Width", 0.0, required};

    SizeItem() = default;
    // The default size with its height and then its width set.
    SizeItem(double heightValue, double widthValue) {
        height->setValue(heightValue);
        width->setValue(widthValue);
    }

    // The width and the height, each cut to a whole number: "800 x 600".
    std::string description() const;
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<SizeItem>;
extern template class KeyWrapper<std::optional<SizeItem>>;

} // namespace vestril::config
