#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"
#include "Foundation/Url.h"

#include <optional>
#include <string>

namespace vestril::config {

// A web page in an embedded browser view ("Type" "Web").
struct WebComponent : ComponentKind<WebComponent> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(WebComponent);

    static std::string simpleTypeName() { return "Web"; }

    // clang-format off
    //  field                            key                            default  requirement
    // The root folder's address only in an item that was never decoded.
    Key<Url> url                        {this, "URL",                            required};
    Key<bool> isVerticalScrollBarHidden {this, "IsVerticalScrollBarHidden",   false,   optional};
    // Hidden unless the file says otherwise, unlike the vertical one.
    Key<bool> isHorizontalScrollBarHidden{this, "IsHorizontalScrollBarHidden", true,   optional};
    // True: the page does not scroll at all, whatever the two keys above say.
    Key<bool> isScrollDisabled          {this, "IsScrollDisabled",            false,   optional};
    // clang-format on

    // The style element the view injects into the page: "body {" + rules + "}". None when there
    // is no rule to inject.
    std::optional<std::string> injectedStyle() const;
};

} // namespace vestril::config
