#pragma once

#include "Configuration/Keys/Plugin.h"

#include <QColor>

#include <optional>
#include <string>

namespace vestril::config {
struct ColorItem;
}

namespace vestril::app {

// A colour of the configuration, once for the dark and once for the light appearance. Users treat
// a missing variant as no colour and keep their own.
struct Color {
    std::optional<QColor> darkMode;
    std::optional<QColor> lightMode;

    Color() = default;
    Color(std::optional<QColor> dark, std::optional<QColor> light)
        : darkMode(std::move(dark)), lightMode(std::move(light)) {}

    // Both variants from the item. An opacity written inside a hexadecimal text wins over
    // "AlphaDark" / "AlphaLight", and each such text logs the deprecation warning: the colour
    // is built anew at every use, so the warning comes at every use too.
    explicit Color(const config::ColorItem& item, const config::PluginList& fillers = {});

    std::optional<QColor> forAppearance(bool dark) const { return dark ? darkMode : lightMode; }
    // The variant of the current appearance (Appearance::desktop()).
    std::optional<QColor> forCurrentAppearance() const;

    friend bool operator==(const Color&, const Color&) = default;
};

// What the deprecation warning of an opacity inside a hexadecimal text names: the decoding path
// of the colour's keys, or for a colour given by a style name (which has no path) the style.
std::string colorWarningSubject(const config::ColorItem& item);

} // namespace vestril::app
