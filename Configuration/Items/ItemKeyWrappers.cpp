// The key wrappers of the requests' own value types, compiled once.
#include "Configuration/Items/APIRequestItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<APIRequestItem>;
template class KeyWrapper<std::optional<APIRequestItem::Texts>>;
template class KeyWrapper<std::optional<BodyItem>>;

} // namespace vestril::config
