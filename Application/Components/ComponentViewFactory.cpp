/*
 * Turns a configured component into its view by switching on the item's type. Kinds built into the
 * application go through loaded(), which constructs and loads them; web and PDF go through
 * fromModule(), which may find no maker; inputs have a factory of their own. The caller owns the
 * result, which is null when no view could be made.
 */
#include "Application/Components/ComponentViewFactory.h"

#include "Application/Components/AppMonitors/AppMonitoringComponentView.h"
#include "Application/Components/Button/ButtonComponentView.h"
#include "Application/Components/Carousel/CarouselComponentView.h"
#include "Application/Components/ComponentViewModules.h"
#include "Application/Components/ImageComponentView.h"
#include "Application/Components/Inputs/InputComponentViewFactory.h"
#include "Application/Components/Media/VideoComponentView.h"
#include "Application/Components/SpacerComponentView.h"
#include "Application/Components/TextComponentView.h"
#include "Configuration/Components/ComponentItem.h"

#include <memory>

namespace vestril::app {

namespace {

// The item must not be null: it is dereferenced unchecked, so as<>() has to name the same kind as
// the case label that calls this.
template <class View, class Item, class... Services>
std::unique_ptr<ComponentView> loaded(const Item* item, const CurrentConfiguration& configuration,
                                      const Services&... services) {
    auto view = std::make_unique<View>(*item, configuration, services...);
    // Only now is the object complete, so the virtual setup steps reach the View's own overrides.
    view->load();
    return view;
}

// The maker gets the whole item, not the kind's part of it. load() is not called here, so the
// maker has to return a view that is loaded already.
std::unique_ptr<ComponentView> fromModule(ComponentModule module, const config::ComponentItem& item,
                                          const CurrentConfiguration& configuration) {
    const auto maker = componentViewMaker(module);
    return maker ? maker(item, configuration) : nullptr;
}

} // namespace

std::unique_ptr<ComponentView> makeComponentView(const config::ComponentItem& item,
                                                 const CurrentConfiguration& configuration,
                                                 const ComponentServices& services) {
    using Type = config::ComponentItem::TypeIdentifier;
    using Item = config::ComponentItem;
    switch (item.type()) {
    case Type::text:
        return loaded<ComponentViews::Text>(item.as<Item::Text>(), configuration);
    case Type::image:
        return loaded<ComponentViews::Image>(item.as<Item::Image>(), configuration);
    case Type::spacer:
        return loaded<ComponentViews::Spacer>(item.as<Item::Spacer>(), configuration);
    case Type::input:
        return makeInputComponentView(*item.as<Item::Input>(), configuration);
    case Type::web:
        return fromModule(ComponentModule::web, item, configuration);
    case Type::button:
        return loaded<ComponentViews::Button>(item.as<Item::Button>(), configuration, services.button);
    case Type::pdf:
        return fromModule(ComponentModule::pdf, item, configuration);
    case Type::video:
        return loaded<ComponentViews::Video>(item.as<Item::Video>(), configuration);
    case Type::appMonitor:
        return loaded<ComponentViews::AppMonitoring>(item.as<Item::AppMonitor>(), configuration,
                                                     services.appMonitors);
    case Type::carousel:
        return loaded<ComponentViews::Carousel>(item.as<Item::Carousel>(), configuration, services);
    }
    // Reached only for a value outside the listed kinds; without a default label, compilers can
    // warn when a new kind has no case.
    return nullptr;
}

} // namespace vestril::app
