#pragma once

#include "Configuration/Keys/KeyField.h"

#include <memory>
#include <vector>

namespace vestril::config {

class ComponentItem;

// The required "Components" key of containers and carousels, made where the components' type is
// complete (ComponentItem.cpp): components hold carousels and buttons, whose action sets hold
// slides, so the headers of that chain only name ComponentItem.
//   Key<std::vector<ComponentItem>> components{this, makeComponentsKeyWrapper()};
MadeKeyWrapper<KeyWrapper<std::vector<ComponentItem>>> makeComponentsKeyWrapper();

} // namespace vestril::config
