#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"
#include "Foundation/Url.h"

#include <optional>
#include <string>

namespace vestril::config {

// An image, with variants for the light and dark appearances ("Type" "Image"). The file gives
// "URL", or both appearance addresses, or all three: one appearance address without the other is
// refused even beside "URL", so the view never mixes a configured appearance with the fallback.
struct ImageComponent : ComponentKind<ImageComponent> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(ImageComponent);

    static std::string simpleTypeName() { return "Image"; }

    // clang-format off
    //  field                                  key                   default       requirement
    // The image for every appearance, and the fallback of the two below.
    Key<std::optional<Url>> url               {this, "URL",          std::nullopt, requiredIfNotSpecified({"LightModeURL", "DarkModeURL"})};
    Key<std::optional<Url>> lightModeURL      {this, "LightModeURL", std::nullopt, requiredIfSpecified({"DarkModeURL"})};
    Key<std::optional<Url>> darkModeURL       {this, "DarkModeURL",  std::nullopt, requiredIfSpecified({"LightModeURL"})};
    // Points; read only while the image does not fill its space. None: at most 200 points high.
    Key<std::optional<double>> height         {this, "Height",       std::nullopt, optional};
    // True: the image fills the space its container gives it (aspect fill, clipped).
    Key<bool> shouldFillSpace                 {this, "ShouldFillSpace", false,     optional};
    // clang-format on

    enum class Appearance { light, dark };

    // The address for the appearance: its own address, else "URL", read through the value
    // plugins. None only for an item that was never decoded; the view then reports it and shows
    // the root folder's address.
    std::optional<Url> modeAdaptiveURL(Appearance appearance, const PluginList& fillers = {}) const {
        auto own = (appearance == Appearance::dark ? darkModeURL : lightModeURL)->wrappedValue(fillers);
        return own ? own : url->wrappedValue(fillers);
    }
};

} // namespace vestril::config
