// The key wrapper of the monitors, compiled once.
#include "Configuration/Keys/KeyWrapperDefinitions.h"
#include "Configuration/Sections/MonitoringSection.h"

namespace vestril::config {

template class KeyWrapper<std::vector<MonitorItem>>;

} // namespace vestril::config
