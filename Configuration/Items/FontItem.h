#pragma once

#include "Configuration/Books/Inheritable.h"
#include "Configuration/Books/InheritableKeyWrapper.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Keys/Plugin.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

namespace vestril::config {

struct FontSelection;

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

    // A new font whose weight, size, name, alignment and colour are this font's where it gives
    // them, else the fallback's; everything else is a default font's (no parent style, links off).
    // Values are read through the fillers.
    FontItem filled(const std::optional<FontItem>& fallback, const PluginList& fillers = {}) const;

    // Which font to draw with, or none when the font leaves the widget's own (FontSelection).
    std::optional<FontSelection> fontSelection(const PluginList& fillers = {}) const;

    // The style sheet of text rendered from Markdown: size as a percentage of 13 points, family
    // and alignment; weight, colour and links do not appear.
    std::string cssStyleBlock(const PluginList& fillers = {}) const;
};

// The font a font item asks for. A name is used as given and ignores the weight; without one it
// is the system font with the weight. Without a size it is the system font size of a regular
// control.
struct FontSelection {
    std::optional<std::string> name;
    std::optional<double> size;
    FontSystemFontWeight weight = FontSystemFontWeight::regular;

    friend bool operator==(const FontSelection&, const FontSelection&) = default;
};

// The weight on the usual 100 (thinnest) to 900 (blackest) scale.
int numericWeight(FontSystemFontWeight weight);

// The family list of a style sheet whose font gives no name.
inline constexpr const char* defaultCssFontFamily = "-apple-system, system-ui, BlinkMacSystemFont, \"Segoe "
                                                    "UI\", Roboto, \"Helvetica Neue\", Arial, sans-serif";

// A font key of another item: a font dictionary, or the name of a font style.
//   FontKey font{this, "Font", std::nullopt, optional, Library::fontStyles};
using FontKey = InheritableKey<std::optional<FontItem>>;

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::optional<FontItem>>;

} // namespace vestril::config

template <> struct std::hash<vestril::config::FontItem> {
    std::size_t operator()(const vestril::config::FontItem& font) const noexcept { return font.hashValue(); }
};
