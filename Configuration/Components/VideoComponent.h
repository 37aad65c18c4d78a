#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// A video: a file, a direct address, or a Vimeo or YouTube page ("Type" "Video").
struct VideoComponent : ComponentKind<VideoComponent> {
    static std::string simpleTypeName() { return "Video"; }
};

} // namespace vestril::config
