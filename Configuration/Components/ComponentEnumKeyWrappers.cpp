// The key wrappers of the enumerations of components and monitors, compiled once.
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<BorderEdge>;
template class KeyWrapper<ButtonStyle>;
template class KeyWrapper<EdgeItem>;
template class KeyWrapper<InputDistribution>;
template class KeyWrapper<std::optional<InputDistribution>>;
template class KeyWrapper<MonitorAppInstaller>;

} // namespace vestril::config
