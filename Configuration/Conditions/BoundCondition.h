#pragma once

#include "Configuration/Conditions/ConditionSources.h"
#include "Configuration/Conditions/Evaluatable.h"
#include "Configuration/Conditions/ParsedCondition.h"

namespace vestril::config {

// A parsed condition tied to the sources it is evaluated against; each evaluation reads them
// anew. The sources must outlive it.
class BoundCondition final : public Evaluatable {
public:
    BoundCondition(ParsedCondition condition, const VariableSource& variables,
                   const NamedConditionSource& namedConditions);

    bool evaluate() const override;

    const ParsedCondition& condition() const { return m_condition; }

private:
    ParsedCondition m_condition;
    const VariableSource& m_variables;
    const NamedConditionSource& m_namedConditions;
};

} // namespace vestril::config
