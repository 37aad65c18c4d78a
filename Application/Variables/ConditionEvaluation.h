#pragma once

#include "Configuration/Conditions/ConditionSources.h"

namespace vestril::app {

class ContentManager;
class CurrentConfiguration;

// The named conditions of the configuration current at the moment they are asked for.
class CurrentNamedConditions : public config::NamedConditionSource {
public:
    explicit CurrentNamedConditions(const CurrentConfiguration& current);
    std::vector<config::NamedCondition> namedConditions() const override;

private:
    const CurrentConfiguration& m_current;
};

// Evaluates the condition against the store's variables, every named condition of the current
// configuration standing as a variable holding "true" or "false". Throws ConditionError.
bool evaluateCondition(const config::ParsedCondition& condition, const ContentManager& store,
                       const CurrentConfiguration& current);

} // namespace vestril::app
