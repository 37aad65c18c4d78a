#pragma once

#include "Configuration/Conditions/ConditionElement.h"

#include <cstddef>
#include <vector>

namespace vestril::config {

// A Boolean term of a condition: a comparison (three elements, possibly negated by a "!"
// before it) or a lone variable that holds a Boolean.
struct ConditionTerm {
    std::size_t firstElement;
    bool isComparison;
    bool negated;
};

// The shape of a condition: its terms and how logic operators and brackets join them. Built
// without recursion, so nesting depth is bounded only by the length of the condition.
class ConditionPlan {
public:
    // Throws ConditionError when the elements do not form a condition: unbalanced brackets,
    // a malformed comparison or chaining, a lone element that is no variable.
    static ConditionPlan of(const std::vector<ConditionElement>& elements);

    const std::vector<ConditionTerm>& terms() const { return m_terms; }

    // Joins the values of the terms (one per term, in order): brackets first, then "&&"
    // before "||", each from left to right.
    bool combine(const std::vector<bool>& termValues) const;

private:
    enum class Step { term, andOperator, orOperator, openingBracket, closingBracket };

    std::vector<ConditionTerm> m_terms;
    std::vector<Step> m_steps;

    friend class ConditionPlanBuilder;
};

} // namespace vestril::config
