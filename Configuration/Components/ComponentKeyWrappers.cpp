// The key wrapper of a container's components, compiled once: it decodes, copies and compares every kind of
// component.
#include "Configuration/Components/ComponentItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<std::vector<ComponentItem>>;

} // namespace vestril::config
