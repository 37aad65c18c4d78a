#include "Application/Components/ComponentViewFactory.h"

#include "Application/Components/AppMonitors/AppMonitoringComponentView.h"
#include "Application/Components/Carousel/CarouselComponentView.h"
#include "Application/Components/ImageComponentView.h"
#include "Application/Components/SpacerComponentView.h"
#include "Application/Components/TextComponentView.h"
#include "Configuration/Components/ComponentItem.h"

#include <memory>

namespace vestril::app {

namespace {

template <class View, class Item> std::unique_ptr<ComponentView> loaded(const Item* item) {
    auto view = std::make_unique<View>(*item);
    view->load();
    return view;
}

} // namespace

std::unique_ptr<ComponentView> makeComponentView(const config::ComponentItem& item) {
    using Type = config::ComponentItem::TypeIdentifier;
    using Item = config::ComponentItem;
    switch (item.type()) {
    case Type::text:
        return loaded<ComponentViews::Text>(item.as<Item::Text>());
    case Type::image:
        return loaded<ComponentViews::Image>(item.as<Item::Image>());
    case Type::spacer:
        return loaded<ComponentViews::Spacer>(item.as<Item::Spacer>());
    case Type::appMonitor:
        return loaded<ComponentViews::AppMonitoring>(item.as<Item::AppMonitor>());
    case Type::carousel:
        return loaded<ComponentViews::Carousel>(item.as<Item::Carousel>());
    // Kinds whose views are not built yet show nothing.
    case Type::web:
    case Type::button:
    case Type::pdf:
    case Type::video:
    case Type::input:
        return nullptr;
    }
    return nullptr;
}

} // namespace vestril::app
