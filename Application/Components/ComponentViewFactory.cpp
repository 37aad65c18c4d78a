#include "Application/Components/ComponentViewFactory.h"

#include "Application/Components/AppMonitors/AppMonitoringComponentView.h"
#include "Application/Components/Button/ButtonComponentView.h"
#include "Application/Components/Carousel/CarouselComponentView.h"
#include "Application/Components/ImageComponentView.h"
#include "Application/Components/Inputs/InputComponentViewFactory.h"
#include "Application/Components/Media/PDFComponentView.h"
#include "Application/Components/Media/VideoComponentView.h"
#include "Application/Components/Media/WebComponentView.h"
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
    case Type::input:
        return makeInputComponentView(*item.as<Item::Input>());
    case Type::web:
        return loaded<ComponentViews::Web>(item.as<Item::Web>());
    case Type::button:
        return loaded<ComponentViews::Button>(item.as<Item::Button>());
    case Type::pdf:
        return loaded<ComponentViews::PDF>(item.as<Item::PDF>());
    case Type::video:
        return loaded<ComponentViews::Video>(item.as<Item::Video>());
    case Type::appMonitor:
        return loaded<ComponentViews::AppMonitoring>(item.as<Item::AppMonitor>());
    case Type::carousel:
        return loaded<ComponentViews::Carousel>(item.as<Item::Carousel>());
    }
    return nullptr;
}

} // namespace vestril::app
