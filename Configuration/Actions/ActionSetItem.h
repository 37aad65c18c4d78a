#pragma once

#include "Configuration/Actions/ActionTrigger.h"
#include "Configuration/Coding/ConfigurationEnums.h"
#include "Configuration/Keys/ConditionKeyWrapper.h"
#include "Configuration/Keys/KeysCodableItem.h"

#include <optional>
#include <string>
#include <vector>

namespace vestril::config {

// Actions contain slides (the open-window action), slides contain buttons, and a button holds an
// action set: the set only names ActionItem here, and builds its keys where ActionItem is
// complete (ActionSetItem.cpp), so a header of that chain can include this one. Code that reads
// the actions includes Configuration/Actions/ActionItem.h.
class ActionItem;

// What both kinds of action set have, in this order: how the actions run, the actions, the
// condition under which the set runs, and whether a chained set goes on after a failure.
class ActionSetItemProtocol : public KeysCodableItemBase {
public:
    using ExecutionType = ActionSetExecutionType;

    // "Type" must be given although it has a default.
    Key<ExecutionType> type{this, ConfigCodingKey::typeKey(), ExecutionType::parallel, required};
    // Made in the constructor, where ActionItem is complete: an empty default vector here would
    // need its destructor while ActionItem is still incomplete.
    Key<std::vector<ActionItem>> actions;
    KeyField<ConditionKeyWrapper> condition{this, "Condition", std::nullopt, optional};
    Key<bool> continueAfterFailure{this, "ContinueAfterFailure", false, optional};

protected:
    // Defined where the actions' type is complete.
    ActionSetItemProtocol();
};

// An action set without triggers: the "OnClick" of a button, started by the click.
class ActionSetItem : public ActionSetItemProtocol {
public:
    ActionSetItem();

    static std::string simpleTypeName() { return "ActionSetItem"; }
    static ActionSetItem decode(const Decoder& decoder) { return decodeItem<ActionSetItem>(decoder); }
    static PlistValue encode(const ActionSetItem& item, const Encoder& encoder) {
        return item.encodeKeys(encoder);
    }
};

// An entry of the root "ActionSets": an action set started by each of its triggers.
class TriggeredActionSetItem : public ActionSetItemProtocol {
public:
    TriggeredActionSetItem();

    Key<std::vector<ActionTrigger>> triggers{this, "Triggers", {}, required};

    static std::string simpleTypeName() { return "TriggeredActionSetItem"; }
    static TriggeredActionSetItem decode(const Decoder& decoder) {
        return decodeItem<TriggeredActionSetItem>(decoder);
    }
    static PlistValue encode(const TriggeredActionSetItem& item, const Encoder& encoder) {
        return item.encodeKeys(encoder);
    }
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::optional<ActionSetItem>>;
extern template class KeyWrapper<std::vector<ActionTrigger>>;

} // namespace vestril::config
