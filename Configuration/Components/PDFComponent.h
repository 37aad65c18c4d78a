#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"
#include "Foundation/Url.h"

#include <string>

namespace vestril::config {

// A PDF document, local or remote, shown in a page view ("Type" "PDF").
struct PDFComponent : ComponentKind<PDFComponent> {
    VESTRIL_KIND_MEMBERS_ELSEWHERE(PDFComponent);

    static std::string simpleTypeName() { return "PDF"; }

    // clang-format off
    //  field                key                   default  requirement
    // The root folder's address only in an item that was never decoded.
    Key<Url> fileURL        {this, "URL",                   required};
    // False: links of the document that open an address do nothing.
    Key<bool> linksEnabled  {this, "LinksAreEnabled", false, optional};
    // clang-format on
};

} // namespace vestril::config
