#pragma once

#include <exception>
#include <string>

namespace vestril::config {

// The failures of the condition language, from reading a condition text to evaluating it.
enum class ConditionErrorKind {
    invalidExpression,
    invalidStringQuotation,
    invalidVariableName,
    undefinedVariable,
    incorrectElement,
    invalidGrammar,
    invalidOperand,
    emptyExpression,
    unbalancedBrackets,
    mismatchingType,
    wrongOperatorAndOperandsAssociation,
};

// A condition failure: its kind, the text it carries and the message built from both.
class ConditionError : public std::exception {
public:
    explicit ConditionError(ConditionErrorKind kind, std::string payload = {});

    ConditionErrorKind kind() const noexcept { return m_kind; }
    const std::string& payload() const noexcept { return m_payload; }
    // The text that reaches logs and alerts.
    const std::string& message() const noexcept { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

    friend bool operator==(const ConditionError& lhs, const ConditionError& rhs) {
        return lhs.m_kind == rhs.m_kind && lhs.m_payload == rhs.m_payload;
    }

private:
    ConditionErrorKind m_kind;
    std::string m_payload;
    std::string m_message;
};

} // namespace vestril::config
