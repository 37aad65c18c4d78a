// The key wrappers of the enumerations of actions and requests, compiled once.
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<ActionSetExecutionType>;
template class KeyWrapper<APIRequestMethod>;
template class KeyWrapper<DisplayAlertStyle>;
template class KeyWrapper<InputFileFormat>;
template class KeyWrapper<MDMApi>;
template class KeyWrapper<std::optional<MDMApi>>;

} // namespace vestril::config
