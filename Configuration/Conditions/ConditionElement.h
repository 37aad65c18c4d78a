#pragma once

#include "Configuration/Conditions/ComparisonOperator.h"

#include <string>

namespace vestril::config {

// One element of a parsed condition: an operator, a bracket or an operand.
class ConditionElement {
public:
    enum class Kind {
        comparisonOperator,
        notOperator,
        andOperator,
        orOperator,
        openingBracket,
        closingBracket,
        variable,
        text,
        number,
        boolean,
    };

    static ConditionElement comparison(ComparisonOperator op);
    static ConditionElement notOperator();
    static ConditionElement andOperator();
    static ConditionElement orOperator();
    static ConditionElement openingBracket();
    static ConditionElement closingBracket();
    static ConditionElement variable(std::string name);
    static ConditionElement text(std::string value);
    static ConditionElement number(double value);
    static ConditionElement boolean(bool value);

    Kind kind() const { return m_kind; }
    bool isOperand() const;
    bool isLogicOperator() const { return m_kind == Kind::andOperator || m_kind == Kind::orOperator; }

    // Meaningful for the kind that carries each.
    ComparisonOperator comparisonOperator() const { return m_operator; }
    const std::string& variableName() const { return m_string; }
    const std::string& textValue() const { return m_string; }
    double numberValue() const { return m_number; }
    bool booleanValue() const { return m_boolean; }

    // How the element is written in messages: a variable by its name, a text between single
    // quotes, a number with at least one decimal, operators and brackets as written.
    std::string description() const;

    friend bool operator==(const ConditionElement& lhs, const ConditionElement& rhs);

private:
    explicit ConditionElement(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    ComparisonOperator m_operator{ComparisonOperator::Kind::equal};
    std::string m_string;
    double m_number = 0.0;
    bool m_boolean = false;
};

} // namespace vestril::config
