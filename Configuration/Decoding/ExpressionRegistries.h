#pragma once

#include "Configuration/Decoding/DecodingContext.h"

#include <memory>
#include <set>
#include <string>

namespace vestril::config {

// The two expression books that one decoding of the configuration fills: the conditions book and
// the general "Variables" key wrapper, whose book receives the variables that items declare. They
// live in the decoding's context (DecodingContext), so a decoding that fails takes its records
// with it and the published books stay those of the last successful decoding.
//
// During the root decoding, in this order:
//   // the general section's wrapper, or makeVariablesKeyWrapper() when the section is absent
//   ExpressionRegistries::setVariablesKeyWrapper(general.variables.wrapper());
//   // the decoded "Conditions" book, or an empty book
//   ExpressionRegistries::setConditions(decodedConditions);
//   // ... the items decode; their condition and variable key wrappers register below ...
// then the checks after decoding (ExpressionsBook::validate).
class ExpressionRegistries {
public:
    // The conditions book of the decoding running on this thread, else of the last published one.
    static std::shared_ptr<const ConditionsBook> conditions();
    // The general "Variables" key wrapper, taken the same way.
    static std::shared_ptr<const VariablesKeyWrapper> variablesKeyWrapper();

    // The names declared so far: the expressions of the records of the variables book (not the
    // names of its named variables).
    static std::set<std::string> variableNames();

    // Replace the registries of the decoding running on this thread; std::logic_error when none
    // runs (the registries of a published decoding never change).
    static void setConditions(ConditionsBook book);
    static void setVariablesKeyWrapper(std::shared_ptr<VariablesKeyWrapper> wrapper);

    // Record one declared variable, or one item condition, with the path of the dictionary that
    // declares it, in the registries of the decoding running on this thread. An equal record
    // (same name or condition, same path) is kept once. Outside a decoding nothing is recorded.
    static void registerVariable(const std::string& name, const std::string& codingPath);
    static void registerCondition(const ConditionExpression& condition, const std::string& codingPath);
};

} // namespace vestril::config
