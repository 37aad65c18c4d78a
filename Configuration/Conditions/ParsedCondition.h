#pragma once

#include "Configuration/Conditions/ConditionElement.h"
#include "Configuration/Conditions/VariableNamePattern.h"

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace vestril::config {

// Variable name to value; every value is a text.
using VariableTable = std::map<std::string, std::string>;

class VariableSource;
class NamedConditionSource;

// A condition read from its text: its elements in order and the variable-name pattern it was
// read with. An immutable value, safe to share between threads.
class ParsedCondition {
public:
    // Throws ConditionError: incorrect element, invalid string quotation, invalid variable name,
    // empty expression. How the elements chain is checked when the condition is evaluated.
    static ParsedCondition
    parse(std::string_view text,
          const VariableNamePattern& variableNamePattern = VariableNamePattern::standard());

    const std::vector<ConditionElement>& elements() const { return m_elements; }
    const VariableNamePattern& variableNamePattern() const { return m_variableNamePattern; }

    // The names of its variable operands.
    std::set<std::string> variables() const;

    // The elements written out, one blank between them but none after "(" or before ")".
    std::string text() const;

    // Equal conditions have equal hashes (from the elements' kinds and names or texts).
    std::size_t hash() const;

    // Evaluates against the given variables. Throws ConditionError.
    bool evaluate(const VariableTable& variables) const;

    // Evaluates every named condition first, those it uses before it, against a fresh copy of the
    // variables in which each named condition already evaluated holds its "true" or "false", then
    // this one against that table. The first failure is thrown (ConditionError).
    bool evaluate(const VariableSource& variables, const NamedConditionSource& namedConditions) const;

    friend bool operator==(const ParsedCondition& lhs, const ParsedCondition& rhs) {
        return lhs.m_elements == rhs.m_elements && lhs.m_variableNamePattern == rhs.m_variableNamePattern;
    }

private:
    ParsedCondition(std::vector<ConditionElement> elements, VariableNamePattern variableNamePattern);

    std::vector<ConditionElement> m_elements;
    VariableNamePattern m_variableNamePattern;
};

} // namespace vestril::config
