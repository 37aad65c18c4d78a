/*
 * Implements the condition check and the placeholder source that actions share, both taken from
 * the environment at call time rather than stored.
 */
#include "Application/Actions/Action.h"

#include "Application/Logging/Log.h"
#include "Application/Variables/ConditionEvaluation.h"
#include "Application/Variables/CurrentConfiguration.h"

#include <exception>

namespace vestril::app {

bool ActionBase::canExecute() const {
    const auto expression = condition();
    if (!expression) {
        return true;
    }
    try {
        // Both pointers are dereferenced unchecked: store and current must be set.
        return evaluateCondition(expression->condition(), *m_environment->store, *m_environment->current);
    } catch (const std::exception& error) {
        log().error(error.what());
        return false;
    }
}

config::PluginList ActionBase::fillers() const {
    return m_environment->current->fillers();
}

} // namespace vestril::app
