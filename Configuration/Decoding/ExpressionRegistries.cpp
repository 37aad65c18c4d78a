#include "Configuration/Decoding/ExpressionRegistries.h"

#include "Configuration/Keys/KeyWrapper.h"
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

std::shared_ptr<VariablesKeyWrapper> makeVariablesKeyWrapper() {
    return std::make_shared<VariablesKeyWrapper>(ConfigCodingKey("Variables"), VariablesBook(),
                                                 RequirementType::required);
}

std::shared_ptr<const ConditionsBook> ExpressionRegistries::conditions() {
    return DecodingContext::active()->conditions;
}

std::shared_ptr<const VariablesKeyWrapper> ExpressionRegistries::variablesKeyWrapper() {
    return DecodingContext::active()->variablesKeyWrapper;
}

std::set<std::string> ExpressionRegistries::variableNames() {
    std::set<std::string> names;
    for (const auto& record : variablesKeyWrapper()->rawValue().registeredExpressions()) {
        names.insert(record.expression);
    }
    return names;
}

void ExpressionRegistries::setConditions(ConditionsBook book) {
    runningDecoding("setting the conditions book").conditions =
        std::make_shared<ConditionsBook>(std::move(book));
}

void ExpressionRegistries::setVariablesKeyWrapper(std::shared_ptr<VariablesKeyWrapper> wrapper) {
    if (!wrapper) {
        throw std::invalid_argument("the variables key wrapper is missing");
    }
    runningDecoding("setting the variables key wrapper").variablesKeyWrapper = std::move(wrapper);
}

void ExpressionRegistries::registerVariable(const std::string& name, const std::string& codingPath) {
    if (DecodingContext* context = DecodingContext::current()) {
        context->variablesKeyWrapper->changeValue([&](VariablesBook& book) {
            book.registeredExpressions().insert({name, codingPath});
        });
    }
}

void ExpressionRegistries::registerCondition(const ConditionExpression& condition,
                                             const std::string& codingPath) {
    if (DecodingContext* context = DecodingContext::current()) {
        context->conditions->registeredExpressions().insert({condition, codingPath});
    }
}

} // namespace vestril::config
