#pragma once

#include "Configuration/Keys/ConditionKeyWrapper.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Keys/KindVariant.h"

#include <optional>

namespace vestril::config {

// What both kinds of monitor have: their "Condition", declared first. The monitoring counts a
// monitor only while its condition holds.
class MonitorItemProtocol : public KeysCodableItemBase {
public:
    KeyField<ConditionKeyWrapper> condition{this, "Condition", std::nullopt, optional};
};

// The base of one kind of monitor: the common keys, then the kind's own keys declared by Item.
template <class Item> using MonitorKind = ItemKind<Item, MonitorItemProtocol>;

} // namespace vestril::config
