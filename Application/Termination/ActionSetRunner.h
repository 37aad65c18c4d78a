#pragma once

#include "Configuration/Actions/ActionSetItem.h"

#include <functional>
#include <memory>
#include <string>

namespace vestril::app {

// A configured action set as it is run: the item and an identifier of its own, new at each
// construction; two sets are equal when their identifiers are.
struct ActionSet {
    std::string id;
    config::TriggeredActionSetItem item;

    explicit ActionSet(config::TriggeredActionSetItem setItem);

    friend bool operator==(const ActionSet& lhs, const ActionSet& rhs) { return lhs.id == rhs.id; }
};

// What runs action sets: the set's actions built from its items, in parallel or chained, with its
// identifier and continue-after-failure flag. The action dispatcher implements it.
class ActionSetRunner {
public:
    using Completion = std::function<void(bool success)>;

    virtual ~ActionSetRunner() = default;

    // The completion is called exactly once per run, also after a failure that stops a chained set.
    virtual void run(const ActionSet& set, Completion completion) = 0;
};

} // namespace vestril::app
