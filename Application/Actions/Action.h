#pragma once

#include "Application/Actions/ActionEnvironment.h"
#include "Application/Actions/Dispatchable.h"
#include "Configuration/Keys/Plugin.h"
#include "Configuration/Variables/ConditionExpression.h"

#include <memory>
#include <optional>
#include <utility>

namespace vestril::app {

// What every action shares: the services it acts through and its condition check.
class ActionBase : public Dispatchable {
public:
    // No "Condition": true. Otherwise the condition evaluated against the variables of the moment;
    // an evaluation that fails is logged and gives false.
    bool canExecute() const;

    const ActionEnvironment& environment() const { return *m_environment; }

protected:
    explicit ActionBase(std::shared_ptr<const ActionEnvironment> environment)
        : m_environment(std::move(environment)) {}

    virtual std::optional<config::ConditionExpression> condition() const = 0;

    // What the item's values are read through: their placeholders filled when read.
    config::PluginList fillers() const;

    // The false report of an action whose condition does not hold: the shared start of execute().
    bool refuseUnlessExecutable() {
        if (canExecute()) {
            return false;
        }
        report(false);
        return true;
    }

private:
    std::shared_ptr<const ActionEnvironment> m_environment;
};

// An action built from one kind of action item, kept unchanged for the action's life.
template <class Item> class Action : public ActionBase {
public:
    Action(Item item, std::shared_ptr<const ActionEnvironment> environment)
        : ActionBase(std::move(environment)), m_item(std::move(item)) {}

    const Item& item() const { return m_item; }

protected:
    std::optional<config::ConditionExpression> condition() const override {
        return m_item.condition->wrappedValue(fillers());
    }

    // A value of the item, read now: placeholders filled from the variables of this moment.
    template <class Key> auto read(const Key& key) const { return key->wrappedValue(fillers()); }

private:
    Item m_item;
};

} // namespace vestril::app
