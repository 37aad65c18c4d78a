/*
 * Defines the constructors of both action sets, which share a required "Actions" key whose default
 * is an empty list.
 */
#include "Configuration/Actions/ActionSetItem.h"

#include "Configuration/Actions/ActionItem.h"

namespace vestril::config {

ActionSetItemProtocol::ActionSetItemProtocol() : actions{this, "Actions", {}, required} {}

ActionSetItem::ActionSetItem() = default;

TriggeredActionSetItem::TriggeredActionSetItem() = default;

} // namespace vestril::config
