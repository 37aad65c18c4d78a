/*
 * Builds the elements of a parsed condition through one factory per kind, and gives them a written
 * form and an equality. The kind decides which storage member, if any, carries the value; the
 * others stay at their defaults. The constructor is private, so outside code gets a new element
 * through a factory, which sets kind and value together. description() and the equality operator
 * switch on the kind and read just the member that belongs to it.
 */
#include "Configuration/Conditions/ConditionElement.h"

#include "Configuration/Conditions/ConditionNumber.h"

#include <cmath>
#include <utility>

namespace vestril::config {

ConditionElement ConditionElement::comparison(ComparisonOperator op) {
    ConditionElement element(Kind::comparisonOperator);
    element.m_operator = op;
    return element;
}

ConditionElement ConditionElement::notOperator() {
    return ConditionElement(Kind::notOperator);
}

ConditionElement ConditionElement::andOperator() {
    return ConditionElement(Kind::andOperator);
}

ConditionElement ConditionElement::orOperator() {
    return ConditionElement(Kind::orOperator);
}

ConditionElement ConditionElement::openingBracket() {
    return ConditionElement(Kind::openingBracket);
}

ConditionElement ConditionElement::closingBracket() {
    return ConditionElement(Kind::closingBracket);
}

// Stored in the same m_string that text() uses; the kind alone tells a variable a from the text
// 'a'.
ConditionElement ConditionElement::variable(std::string name) {
    ConditionElement element(Kind::variable);
    element.m_string = std::move(name);
    return element;
}

ConditionElement ConditionElement::text(std::string value) {
    ConditionElement element(Kind::text);
    element.m_string = std::move(value);
    return element;
}

ConditionElement ConditionElement::number(double value) {
    ConditionElement element(Kind::number);
    element.m_number = value;
    return element;
}

ConditionElement ConditionElement::boolean(bool value) {
    ConditionElement element(Kind::boolean);
    element.m_boolean = value;
    return element;
}

// False for operators and brackets. The plan builder relies on this to find where a term ends and
// to check both sides of a comparison.
bool ConditionElement::isOperand() const {
    return m_kind == Kind::variable || m_kind == Kind::text || m_kind == Kind::number ||
           m_kind == Kind::boolean;
}

std::string ConditionElement::description() const {
    switch (m_kind) {
    case Kind::comparisonOperator:
        return std::string(m_operator.text());
    case Kind::notOperator:
        return "!";
    case Kind::andOperator:
        return "&&";
    case Kind::orOperator:
        return "||";
    case Kind::openingBracket:
        return "(";
    case Kind::closingBracket:
        return ")";
    case Kind::variable:
        return m_string;
    case Kind::text:
        // A text holding a single quote is written in double quotes, so that it reads back whole
        // (a text literal holds no quote of its own kind, so it never holds both).
        if (m_string.find('\'') != std::string::npos) {
            return "\"" + m_string + "\"";
        }
        return "'" + m_string + "'";
    case Kind::number:
        return conditionNumberText(m_number);
    case Kind::boolean:
        return m_boolean ? "true" : "false";
    }
    return {};
}

bool operator==(const ConditionElement& lhs, const ConditionElement& rhs) {
    // Settled first, so that a variable and a text with the same string are unequal and the switch
    // below can read the same member on both sides.
    if (lhs.m_kind != rhs.m_kind) {
        return false;
    }
    switch (lhs.m_kind) {
    case ConditionElement::Kind::comparisonOperator:
        return lhs.m_operator == rhs.m_operator;
    case ConditionElement::Kind::variable:
    case ConditionElement::Kind::text:
        return lhs.m_string == rhs.m_string;
    // A parsed "nan" equals itself as an element even though it equals nothing as a number.
    case ConditionElement::Kind::number:
        return lhs.m_number == rhs.m_number || (std::isnan(lhs.m_number) && std::isnan(rhs.m_number));
    case ConditionElement::Kind::boolean:
        return lhs.m_boolean == rhs.m_boolean;
    // Brackets and the "!", "&&" and "||" operators carry no value, so equal kinds are enough.
    default:
        return true;
    }
}

} // namespace vestril::config
