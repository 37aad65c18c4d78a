// The key wrappers of the containers, compiled once.
#include "Configuration/Components/ContainerItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<ContainerItem>;
template class KeyWrapper<std::vector<ContainerItem>>;

} // namespace vestril::config
