/*
 * Turns a failure kind and its payload into a message once, at construction, so that what() can
 * hand out a pointer to stored text.
 */
#include "Configuration/Conditions/ConditionError.h"

#include <utility>

namespace vestril::config {

namespace {

std::string describe(ConditionErrorKind kind, const std::string& payload) {
    switch (kind) {
    // The payload is already the whole message here; throwExpression() in ConditionPlan.cpp passes
    // such a sentence.
    case ConditionErrorKind::invalidExpression:
    case ConditionErrorKind::invalidOperand:
        return payload;
    case ConditionErrorKind::invalidStringQuotation:
        return "Invalid string quotation: " + payload + ".";
    case ConditionErrorKind::invalidVariableName:
        return "Invalid variable name or element: \"" + payload + "\".";
    case ConditionErrorKind::undefinedVariable:
        return "Undefined variable: " + payload + ".";
    case ConditionErrorKind::incorrectElement:
        return "Incorrect element in the expression: \"" + payload + "\".";
    case ConditionErrorKind::invalidGrammar:
        return "Invalid elements chaining: " + payload + ".";
    // From this kind on the payload is left out of the message, though it still counts when two
    // errors are compared.
    case ConditionErrorKind::emptyExpression:
        return "The expression should not be empty.";
    case ConditionErrorKind::unbalancedBrackets:
        return "The expression contains unbaled brackets.";
    case ConditionErrorKind::mismatchingType:
        return "The types of the two operands mistmatch.";
    case ConditionErrorKind::wrongOperatorAndOperandsAssociation:
        return "The operator cannot be applied to the operands because they do not have the rigth type.";
    }
    return payload;
}

} // namespace

// describe() reads the members, not the moved-from parameter; this needs m_kind and m_payload to
// stay declared before m_message.
ConditionError::ConditionError(ConditionErrorKind kind, std::string payload)
    : m_kind(kind), m_payload(std::move(payload)), m_message(describe(m_kind, m_payload)) {}

} // namespace vestril::config
