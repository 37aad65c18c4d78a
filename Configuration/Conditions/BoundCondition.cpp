/*
 * Owns the parsed condition but holds only references to the two sources, passing them on at each
 * evaluate() and keeping no result between calls.
 */
#include "Configuration/Conditions/BoundCondition.h"

#include <utility>

namespace vestril::config {

BoundCondition::BoundCondition(ParsedCondition condition, const VariableSource& variables,
                               const NamedConditionSource& namedConditions)
    : m_condition(std::move(condition)), m_variables(variables), m_namedConditions(namedConditions) {}

bool BoundCondition::evaluate() const {
    return m_condition.evaluate(m_variables, m_namedConditions);
}

} // namespace vestril::config
