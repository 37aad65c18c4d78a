#pragma once

#include "Configuration/Books/Inheritable.h"
#include "Configuration/Books/InheritableKeyWrapper.h"
#include "Configuration/Items/ColorSpecification.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vestril::config {

// A colour as the administrator writes it: one value for the light and one for the dark
// appearance, an opacity for each, and optionally the name of a colour style ("Style", the parent
// key, declared first by Inheritable) of the "ColorStyles" book whose values complete the keys
// this colour does not give. Equal when the style, the model name, the applied flag and the four
// keys are equal; hashed by the model name alone.
struct ColorItem : Inheritable<ColorItem> {
    using Specification = ColorSpecification;

    static std::string simpleTypeName() { return "ColorItem"; }
    static ConfigCodingKey parentModelNameKey() { return "Style"; }

    // clang-format off
    //  field                key           default          requirement, range
    Key<Specification> darkMode{this, "DarkMode",   Specification(), requiredIfNotSpecified({"Style"})};
    Key<Specification> lightMode{this, "LightMode", Specification(), requiredIfNotSpecified({"Style"})};
    Key<double> alphaDark  {this, "AlphaDark",  1.0,             optional, ClosedRange{0, 1}};
    Key<double> alphaLight {this, "AlphaLight", 1.0,             optional, ClosedRange{0, 1}};
    // clang-format on
};

// A colour key of another item: a colour dictionary, or the name of a colour style.
//   ColorKey color{this, "Color", std::nullopt, optional, Library::colorStyles};
using ColorKey = InheritableKey<std::optional<ColorItem>>;

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<ColorSpecification>;
extern template class KeyWrapper<std::optional<ColorItem>>;

} // namespace vestril::config

template <> struct std::hash<vestril::config::ColorItem> {
    std::size_t operator()(const vestril::config::ColorItem& color) const noexcept {
        return color.hashValue();
    }
};
