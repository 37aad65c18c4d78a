#pragma once

#include "Configuration/Components/ComponentItemProtocol.h"

#include <string>

namespace vestril::config {

// A PDF document ("Type" "PDF").
struct PDFComponent : ComponentKind<PDFComponent> {
    static std::string simpleTypeName() { return "PDF"; }
};

} // namespace vestril::config
