#pragma once

#include "Configuration/Items/FontItem.h"

#include <QFont>

#include <optional>

namespace vestril::app {

// The point size of the system font of a regular control.
inline constexpr double systemFontSize = 13.0;

class CurrentConfiguration;

// The default style of text: the "DefaultPrimary" font style of the configuration, none without one
// (or before any configuration was loaded).
std::optional<config::FontItem> currentDefaultPrimaryFont(const CurrentConfiguration& configuration);

// The style a widget built with an optional font item uses: the default style itself without an
// item, else the item completed from the default style.
std::optional<config::FontItem> completedStyle(const std::optional<config::FontItem>& item,
                                               const std::optional<config::FontItem>& defaultStyle,
                                               const config::PluginList& fillers = {});

// The font of the item: a named font only when such a family is installed, else the system font
// (the application's font family) at the size and weight the item asks for; none when the item asks
// for nothing or names a font that is not installed.
std::optional<QFont> fontOf(const config::FontItem& item, const config::PluginList& fillers = {});

// The system font at that size and weight.
QFont systemFont(double pointSize = systemFontSize,
                 config::FontSystemFontWeight weight = config::FontSystemFontWeight::regular);

// The alignment of a configured text alignment; "Natural" follows the layout direction.
Qt::Alignment alignmentOf(config::FontTextAlignment alignment);

} // namespace vestril::app
