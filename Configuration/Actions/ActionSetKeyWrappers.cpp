// The key wrappers of the action sets' own value types, compiled once.
#include "Configuration/Actions/ActionSetItem.h"
#include "Configuration/Actions/DisplayNotificationAction.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<std::optional<ActionSetItem>>;
template class KeyWrapper<std::vector<NotificationAction>>;

} // namespace vestril::config
