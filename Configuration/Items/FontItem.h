#pragma once

#include "Configuration/Books/Inheritable.h"
#include "Configuration/Books/InheritableKeyWrapper.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/ColorItem.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vestril::config {

// The text settings of a text-bearing element, optionally completed from a font style ("Style",
// the parent key, declared first by Inheritable) of the "FontStyles" book. Without a "Name" the
// system font is used, with its weight. Equal when the style, the applied flag, the model name
// and the six keys are equal; hashed by the model name alone.
struct FontItem : Inheritable<FontItem> {
    using TextAlignment = FontTextAlignment;
    using SystemFontWeight = FontSystemFontWeight;

    static std::string simpleTypeName() { return "FontItem"; }
    static ConfigCodingKey parentModelNameKey() { return "Style"; }

    // clang-format off
    //  field                                            key                  default       requirement
    Key<std::optional<TextAlignment>> textAlignment     {this, "TextAlignment",    std::nullopt, optional};
    Key<std::optional<double>> size                     {this, "Size",             std::nullopt, optional};
    // A font style may name a colour style here.
    ColorKey color                                      {this, "Color",            std::nullopt, optional, Library::colorStyles};
    Key<std::optional<std::string>> name                {this, "Name",             std::nullopt, optional};
    Key<std::optional<SystemFontWeight>> systemFontWeight{this, "SystemFontWeight", std::nullopt, optional};
    Key<bool> linksEnabled                              {this, "LinksAreEnabled",  false,        optional};
    // clang-format on

    // A new default font, which the application completes partial fonts from.
    static FontItem defaultValue() { return FontItem(); }
};

// A font key of another item: a font dictionary, or the name of a font style.
//   FontKey font{this, "Font", std::nullopt, optional, Library::fontStyles};
using FontKey = InheritableKey<std::optional<FontItem>>;

} // namespace vestril::config

template <> struct std::hash<vestril::config::FontItem> {
    std::size_t operator()(const vestril::config::FontItem& font) const noexcept { return font.hashValue(); }
};
