/*
 * Evaluates conditions against the variable store, with named conditions read from the
 * configuration's snapshot at each request rather than kept.
 */
#include "Application/Variables/ConditionEvaluation.h"

#include "Application/Variables/ContentManager.h"
#include "Application/Variables/CurrentConfiguration.h"
#include "Configuration/Loading/LoadedConfiguration.h"

namespace vestril::app {

CurrentNamedConditions::CurrentNamedConditions(const CurrentConfiguration& current) : m_current(current) {}

std::vector<config::NamedCondition> CurrentNamedConditions::namedConditions() const {
    // The snapshot may be null; then there are no named conditions. Holding it keeps the
    // configuration alive during the read.
    const auto snapshot = m_current.snapshot();
    return snapshot ? snapshot->namedConditions() : std::vector<config::NamedCondition>{};
}

bool evaluateCondition(const config::ParsedCondition& condition, const ContentManager& store,
                       const CurrentConfiguration& current) {
    return condition.evaluate(store, CurrentNamedConditions(current));
}

} // namespace vestril::app
