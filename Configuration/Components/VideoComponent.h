#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"
#include "Foundation/Url.h"

#include <optional>
#include <string>

namespace vestril::config {

// A video: a file, a direct address, or a Vimeo or YouTube page ("Type" "Video").
struct VideoComponent : ComponentKind<VideoComponent> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(VideoComponent);

    static std::string simpleTypeName() { return "Video"; }

    // clang-format off
    //  field                          key                  default       requirement
    // The root folder's address only in an item that was never decoded.
    Key<Url> url                      {this, "URL",                       required};
    // Points; none: the view uses 200.
    Key<std::optional<double>> height {this, "Height",         std::nullopt, optional};
    // True: no player controls, and the mouse reaches what lies under the player.
    Key<bool> hideControls            {this, "HideControls",   false,        optional};
    Key<bool> automaticStart          {this, "AutomaticStart", false,        optional};
    // True: playback starts again each time the video ends.
    Key<bool> repeat                  {this, "Repeat",         false,        optional};
    Key<bool> isMuted                 {this, "IsMuted",        false,        optional};
    // True: the video fills the space its container gives it (aspect fill).
    Key<bool> shouldFillSpace         {this, "ShouldFillSpace", false,       optional};
    // clang-format on
};

} // namespace vestril::config
