// The key wrappers of colours, fonts and borders, compiled once.
#include "Configuration/Items/BorderItem.h"
#include "Configuration/Items/ColorItem.h"
#include "Configuration/Items/FontItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<ColorSpecification>;
template class KeyWrapper<std::optional<BorderItem>>;
template class KeyWrapper<std::optional<ColorItem>>;
template class KeyWrapper<std::optional<FontItem>>;

} // namespace vestril::config
