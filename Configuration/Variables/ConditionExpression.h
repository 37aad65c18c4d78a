#pragma once

#include "Configuration/Coding/CodingTrait.h"
#include "Configuration/Coding/PlistType.h"
#include "Configuration/Conditions/ParsedCondition.h"
#include "Configuration/Variables/ExpressionProtocol.h"
#include "Configuration/Variables/Expressions.h"
#include "Foundation/PlistValue.h"

#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vestril::config {

class Decoder;
class Encoder;

// A condition of the configuration: read from its text, written back in its own text form.
class ConditionExpression {
public:
    explicit ConditionExpression(ParsedCondition condition) : m_condition(std::move(condition)) {}

    // Throws ConditionError when the text is no condition.
    static ConditionExpression parse(std::string_view text);

    const ParsedCondition& condition() const { return m_condition; }

    // The condition as it is written back.
    std::string text() const { return m_condition.text(); }
    // The names of its variable operands.
    std::set<std::string> variables() const { return m_condition.variables(); }

    // The names it depends on, each reference to one of the named conditions replaced by the names
    // that condition depends on.
    std::set<std::string> resolvedVariables(const ExpressionModels& namedConditions) const;

    static std::string plistTypeDescription() { return std::string(conditionExpressionTypeDescription); }

    friend bool operator==(const ConditionExpression&, const ConditionExpression&) = default;

private:
    ParsedCondition m_condition;
};

template <> struct ExpressionTraits<ConditionExpression> : std::true_type {
    static std::string text(const ConditionExpression& condition) { return condition.text(); }
    static std::size_t hash(const ConditionExpression& condition) { return condition.condition().hash(); }
    static std::set<std::string> variables(const ConditionExpression& condition) {
        return condition.variables();
    }
};

class RegisteredExpressionBooks;

// Check against the registered books: the names may be named conditions (whose own names are
// checked in turn), named variables or declared variables. Throws ExpressionError.
void checkVariables(const ConditionExpression& condition, const RegisteredExpressionBooks& books);

// Read from a text; a text that is no condition fails with the ConditionError, whose message the
// typed decoding shows before "Expected type: string.". Written back as its text.
template <> struct Coding<ConditionExpression> {
    static ConditionExpression decode(const Decoder& decoder);
    static PlistValue encode(const ConditionExpression& condition, const Encoder& encoder);
};

} // namespace vestril::config
