/*
 * Reads conditions from text and writes them back, and hands their name checks to the shared
 * expression walks. Decoding goes through parse(), so a bad text fails there just as in direct
 * parsing.
 */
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

std::set<std::string> ConditionExpression::resolvedVariables(const ExpressionModels& namedConditions) const {
    // The full qualification matters: inside the class the bare name finds this member, not the
    // free template.
    return vestril::config::resolvedVariables(*this, namedConditions);
}

void checkVariables(const ConditionExpression& condition, const RegisteredExpressionBooks& books) {
    // A name found in the named conditions is followed into that condition; any other must be
    // among the operand names.
    detail::checkExpressionVariables(AnyExpression(condition), books.namedConditions(),
                                     books.conditionOperandNames());
}

ConditionExpression Coding<ConditionExpression>::decode(const Decoder& decoder) {
    return ConditionExpression::parse(decoder.decode<std::string>());
}

PlistValue Coding<ConditionExpression>::encode(const ConditionExpression& condition, const Encoder&) {
    return PlistValue(condition.text());
}

} // namespace vestril::config
