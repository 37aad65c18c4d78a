// The key wrappers of the enumerations of texts and windows, compiled once.
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<FontTextAlignment>;
template class KeyWrapper<std::optional<FontSystemFontWeight>>;
template class KeyWrapper<std::optional<FontTextAlignment>>;
template class KeyWrapper<WindowOnScreen>;
template class KeyWrapper<WindowPositionHorizontal>;
template class KeyWrapper<WindowPositionVertical>;

} // namespace vestril::config
