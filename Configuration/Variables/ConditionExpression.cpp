#include "Configuration/Variables/ConditionExpression.h"

#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/Encoder.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Configuration/Variables/Expressions.h"
#include "Configuration/Variables/RegisteredExpressionBooks.h"

namespace vestril::config {

ConditionExpression ConditionExpression::parse(std::string_view text) {
    return ConditionExpression(ParsedCondition::parse(text));
}

std::set<std::string> ConditionExpression::resolvedVariables() const {
    return vestril::config::resolvedVariables(
        *this, expressionModels(registeredExpressionBooks().namedConditions()));
}

void checkVariables(const ConditionExpression& condition) {
    const RegisteredExpressionBooks& books = registeredExpressionBooks();
    std::set<std::string> registered = books.declaredVariables();
    for (const auto& [name, value] : books.namedVariables())
        registered.insert(name);
    checkVariables(condition, expressionModels(books.namedConditions()), registered);
}

ConditionExpression Coding<ConditionExpression>::decode(const Decoder& decoder) {
    return ConditionExpression::parse(decoder.decode<std::string>());
}

PlistValue Coding<ConditionExpression>::encode(const ConditionExpression& condition, const Encoder&) {
    return PlistValue(condition.text());
}

} // namespace vestril::config
