/*
 * Gives static access to the two expression books of the context current on the calling thread,
 * and keeps no state of its own. Reading or replacing a whole book goes through runningDecoding,
 * which throws when no context is current; the other functions look the context up themselves and
 * give or record nothing without one.
 */
#include "Configuration/Decoding/ExpressionRegistries.h"

#include "Configuration/Variables/ExpressionsBook.h"

#include <stdexcept>

namespace vestril::config {

namespace {

DecodingContext& runningDecoding(const char* operation) {
    DecodingContext* context = DecodingContext::current();
    if (!context) {
        throw std::logic_error(std::string(operation) + " outside a decoding of the configuration");
    }
    return *context;
}

} // namespace

std::shared_ptr<ConditionsBook> makeConditionsBook() {
    return std::make_shared<ConditionsBook>();
}

std::shared_ptr<VariablesBook> makeVariablesBook() {
    return std::make_shared<VariablesBook>();
}

const ConditionsBook& ExpressionRegistries::conditions() {
    return *runningDecoding("reading the conditions book").conditions;
}

const VariablesBook& ExpressionRegistries::variables() {
    return *runningDecoding("reading the variables book").variables;
}

// The names are gathered by variableNames(), which looks up the same current context again.
RegisteredExpressionBooks ExpressionRegistries::books() {
    const DecodingContext* context = DecodingContext::current();
    if (!context) {
        return {};
    }
    return RegisteredExpressionBooks(context->conditions->protocolModels(),
                                     context->variables->protocolModels(), variableNames());
}

std::set<std::string> ExpressionRegistries::variableNames() {
    std::set<std::string> names;
    if (const DecodingContext* context = DecodingContext::current()) {
        // Records differing only in path give one name here: "total" declared at two paths appears
        // once.
        for (const auto& record : context->variables->registeredExpressions()) {
            names.insert(record.expression);
        }
    }
    return names;
}

void ExpressionRegistries::setConditions(ConditionsBook book) {
    // The context takes a new book rather than changing the old one, so records registered earlier
    // are not carried over, and a reference got from conditions() before this call must not be
    // used after it. The same holds for setVariables.
    runningDecoding("setting the conditions book").conditions =
        std::make_shared<ConditionsBook>(std::move(book));
}

void ExpressionRegistries::setVariables(VariablesBook book) {
    runningDecoding("setting the variables book").variables =
        std::make_shared<VariablesBook>(std::move(book));
}

void ExpressionRegistries::registerVariable(const std::string& name, const std::string& codingPath) {
    if (DecodingContext* context = DecodingContext::current()) {
        context->variables->registeredExpressions().insert(name, codingPath);
    }
}

void ExpressionRegistries::registerCondition(const ConditionExpression& condition,
                                             const std::string& codingPath) {
    if (DecodingContext* context = DecodingContext::current()) {
        context->conditions->registeredExpressions().insert(condition, codingPath);
    }
}

} // namespace vestril::config
