#pragma once

#include "Application/Components/ComponentServices.h"
#include "Application/Components/ComponentView.h"

#include <memory>

namespace vestril::config {
class ComponentItem;
}

namespace vestril::app {

class CurrentConfiguration;

// The view of a component, made anew and loaded, not yet in any view hierarchy; the caller places
// it and, for a mandatory element, gives it its supervisor. Null for a kind that has no view yet.
// Its values are read through the configuration, which outlives it; buttons and application
// monitor lists get their part of the services.
std::unique_ptr<ComponentView> makeComponentView(const config::ComponentItem& item,
                                                 const CurrentConfiguration& configuration,
                                                 const ComponentServices& services);

} // namespace vestril::app
