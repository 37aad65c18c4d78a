// The key wrapper of an action set's actions, compiled once: it decodes, copies and compares every kind of
// action.
#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<std::vector<ActionItem>>;

} // namespace vestril::config
