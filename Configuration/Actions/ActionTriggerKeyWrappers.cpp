// The key wrapper of an action set's triggers, compiled once, apart from the action sets' other
// wrappers: a list of triggers compiles every case of a trigger.
#include "Configuration/Actions/ActionTrigger.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

#include <vector>

namespace vestril::config {

template class KeyWrapper<std::vector<ActionTrigger>>;

} // namespace vestril::config
