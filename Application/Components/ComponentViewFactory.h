#pragma once

#include "Application/Components/ComponentView.h"

#include <memory>

namespace vestril::config {
class ComponentItem;
}

namespace vestril::app {

// The view of a component, made anew and loaded, not yet in any view hierarchy; the caller places
// it and, for a mandatory element, gives it its supervisor. Null for a kind that has no view yet.
std::unique_ptr<ComponentView> makeComponentView(const config::ComponentItem& item);

} // namespace vestril::app
