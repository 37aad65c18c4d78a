#pragma once

#include "Configuration/Components/ContainerItem.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <string>

namespace vestril::config {

// The root's "SideContainer": a container shown beside the slides, and its width in points. The
// root holds it only when the file gives it.
struct SideContainerSection : KeysCodableItem<SideContainerSection> {
    static std::string simpleTypeName() { return "SideContainerSection"; }
    static ConfigCodingKey sectionKey() { return "SideContainer"; }

    // clang-format off
    //  field                  key          default                         requirement
    Key<ContainerItem> container{this, "Container", ContainerItem::defaultValue(), required};
    Key<double> width           {this, "Width",     250.0,                          optional};
    // clang-format on
};

} // namespace vestril::config
