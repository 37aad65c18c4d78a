#pragma once

#include "Configuration/Decoding/DecodingContext.h"
#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include <set>
#include <string>

namespace vestril::config {

// The two expression books that one decoding of the configuration fills: the conditions book and
// the general variables book, whose records are the variables that items declare. They live in
// the decoding's context (DecodingContext), so a decoding that fails takes its records with it and
// one that succeeds hands them to its loaded configuration.
//
// During the root decoding, in this order:
//   // the general section's named variables, or an empty book when the section is absent
//   ExpressionRegistries::setVariables(general.variables->rawValue());
//   // the decoded "Conditions" book, or an empty book
//   ExpressionRegistries::setConditions(decodedConditions);
//   // ... the items decode; their condition and variable key wrappers register below ...
// then the checks after decoding (ExpressionsBook::validate).
class ExpressionRegistries {
public:
    // The books of the decoding running on this thread; std::logic_error when none runs.
    static const ConditionsBook& conditions();
    static const VariablesBook& variables();

    // What the expression checks read of the decoding running on this thread: its named
    // conditions, its named variables and the names declared so far. Empty books outside one.
    static RegisteredExpressionBooks books();

    // The names declared so far in the decoding running on this thread: the expressions of the
    // records of the variables book (not the names of its named variables). None outside one.
    static std::set<std::string> variableNames();

    // Replace the registries of the decoding running on this thread; std::logic_error when none
    // runs.
    static void setConditions(ConditionsBook book);
    static void setVariables(VariablesBook book);

    // Record one declared variable, or one item condition, with the path of the dictionary that
    // declares it, in the registries of the decoding running on this thread. An equal record
    // (same name or condition, same path) is kept once. Outside a decoding nothing is recorded.
    static void registerVariable(const std::string& name, const std::string& codingPath);
    static void registerCondition(const ConditionExpression& condition, const std::string& codingPath);
};

} // namespace vestril::config
