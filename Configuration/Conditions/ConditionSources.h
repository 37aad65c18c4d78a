#pragma once

#include "Configuration/Conditions/ParsedCondition.h"

#include <string>
#include <vector>

namespace vestril::config {

// Where evaluation reads the current variables; each call returns a fresh copy.
class VariableSource {
public:
    virtual ~VariableSource() = default;
    virtual VariableTable variables() const = 0;
};

struct NamedCondition {
    std::string name;
    ParsedCondition condition;
};

// Where evaluation reads the named conditions of the configuration, in the order they are to be
// evaluated.
class NamedConditionSource {
public:
    virtual ~NamedConditionSource() = default;
    virtual std::vector<NamedCondition> namedConditions() const = 0;
};

} // namespace vestril::config
