#pragma once

#include "Configuration/Keys/ConditionKeyWrapper.h"
#include "Configuration/Keys/KeysCodableItem.h"
#include "Configuration/Keys/KindVariant.h"
#include "Configuration/Keys/VariableKeyWrapper.h"

#include <optional>
#include <string>

namespace vestril::config {

// What every kind of action has: its "Condition", declared first. The action runs only when the
// condition holds at the moment it is about to run; an action without one always runs.
class ActionItemProtocol : public KeysCodableItemBase {
public:
    KeyField<ConditionKeyWrapper> condition{this, "Condition", std::nullopt, optional};
};

// The base of one kind of action: the common keys, then the kind's own keys declared by Item.
template <class Item> using ActionKind = ItemKind<Item, ActionItemProtocol>;

// The optional "Variable" of an action that stores a result (a command's output, the chosen
// alert button): the name it holds is declared with the action's path, nothing when absent.
using ResultVariableWrapper = VariableKeyWrapper<std::optional<std::string>>;
using ResultVariableKey = KeyField<ResultVariableWrapper>;

} // namespace vestril::config
