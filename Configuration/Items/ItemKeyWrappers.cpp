// The key wrappers of the items' own value types, compiled once.
#include "Configuration/Items/APIRequestItem.h"
#include "Configuration/Items/BorderItem.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Items/FontItem.h"
#include "Configuration/Items/MarginsItem.h"
#include "Configuration/Items/MonitorAppItem.h"
#include "Configuration/Items/MonitorItem.h"
#include "Configuration/Items/SizeItem.h"
#include "Configuration/Items/SlideItem.h"
#include "Configuration/Items/WindowPositionItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<APIRequestMethod>;
template class KeyWrapper<APIRequestItem>;
template class KeyWrapper<BorderEdge>;
template class KeyWrapper<ColorSpecification>;
template class KeyWrapper<FontTextAlignment>;
template class KeyWrapper<MarginsItem>;
template class KeyWrapper<MonitorAppInstaller>;
template class KeyWrapper<SizeItem>;
template class KeyWrapper<SlideItem>;
template class KeyWrapper<WindowPositionHorizontal>;
template class KeyWrapper<WindowPositionVertical>;
template class KeyWrapper<WindowPositionItem>;
template class KeyWrapper<std::optional<APIRequestItem::Texts>>;
template class KeyWrapper<std::optional<BodyItem>>;
template class KeyWrapper<std::optional<BorderItem>>;
template class KeyWrapper<std::optional<ColorItem>>;
template class KeyWrapper<std::optional<FontItem>>;
template class KeyWrapper<std::optional<FontTextAlignment>>;
template class KeyWrapper<std::optional<FontSystemFontWeight>>;
template class KeyWrapper<std::optional<MarginsItem>>;
template class KeyWrapper<std::optional<MDMApi>>;
template class KeyWrapper<std::optional<SizeItem>>;
template class KeyWrapper<std::vector<SlideItem>>;

} // namespace vestril::config
