#pragma once

#include "Application/Actions/ActionEnvironment.h"
#include "Application/Actions/Dispatchable.h"

#include <functional>
#include <memory>

namespace vestril::config {
class ActionItem;
}

namespace vestril::app {

// Builds the action of an action item: a new one at every call, so every run works on fresh
// actions, without a completion yet.
class ActionFactory {
public:
    using EnvironmentSource = std::function<std::shared_ptr<const ActionEnvironment>()>;

    explicit ActionFactory(EnvironmentSource environment);

    std::shared_ptr<Dispatchable> dispatchable(const config::ActionItem& item) const;

    // What the actions are built with, and what set conditions are checked against.
    std::shared_ptr<const ActionEnvironment> environment() const { return m_environment(); }

private:
    EnvironmentSource m_environment;
};

} // namespace vestril::app
