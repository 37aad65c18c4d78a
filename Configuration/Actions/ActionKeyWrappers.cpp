// The key wrappers of the actions' own value types, compiled once.
#include "Configuration/Actions/ActionItem.h"
#include "Configuration/Actions/ActionSetItem.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<DisplayAlertStyle>;
template class KeyWrapper<ActionSetExecutionType>;
template class KeyWrapper<std::vector<ActionItem>>;
template class KeyWrapper<std::vector<ActionTrigger>>;
template class KeyWrapper<std::vector<NotificationAction>>;
template class KeyWrapper<std::optional<ActionSetItem>>;

} // namespace vestril::config
