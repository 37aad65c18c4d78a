#pragma once

#include "Application/Components/ComponentViewModules.h"
#include "Configuration/Components/ComponentItem.h"

namespace vestril::app {

// A module's maker: the view of the item's kind, made anew and loaded. `Kind` is the item's kind
// (config::ComponentItem::Web ...).
template <class View, class Kind>
std::unique_ptr<ComponentView> makeLoadedView(const config::ComponentItem& item,
                                              const CurrentConfiguration& configuration) {
    auto view = std::make_unique<View>(*item.as<Kind>(), configuration);
    view->load();
    return view;
}

} // namespace vestril::app
