#pragma once

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace vestril::config {

// A value compared by a condition: a number, a text or a Boolean.
using ConditionValue = std::variant<double, std::string, bool>;

// Thrown by a "matches" comparison that gave up because the time its condition shares among all
// its "matches" comparisons has run out; the condition turns it into its own error.
struct MatchBudgetExhausted {};

// One of the fourteen comparison operators of the condition language.
class ComparisonOperator {
public:
    enum class Kind {
        equal,
        notEqual,
        greater,
        greaterOrEqual,
        less,
        lessOrEqual,
        isIn,
        containsSymbol,
        contains,
        matches,
        hasPrefixSymbol,
        hasPrefix,
        hasSuffixSymbol,
        hasSuffix,
    };

    static const std::array<ComparisonOperator, 14>& all();
    static std::optional<ComparisonOperator> fromText(std::string_view text);

    constexpr explicit ComparisonOperator(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    std::string_view text() const;
    // True for the operators written as words ("isIn", "contains", ...).
    bool isKeyword() const;

    // Applies the operator to the left and the right value, in that order. Throws
    // ConditionError: mismatching type for values of different kinds or a kind the operator
    // does not take, invalid operand for a "matches" pattern that does not compile.
    bool evaluate(const ConditionValue& left, const ConditionValue& right) const;
    // The same, a "matches" comparison giving up at the deadline: then it throws
    // MatchBudgetExhausted.
    bool evaluate(const ConditionValue& left, const ConditionValue& right,
                  std::chrono::steady_clock::time_point matchDeadline) const;

    friend bool operator==(ComparisonOperator lhs, ComparisonOperator rhs) {
        return lhs.m_kind == rhs.m_kind;
    }

private:
    bool evaluateWithin(const ConditionValue& left, const ConditionValue& right,
                        std::optional<std::chrono::steady_clock::time_point> matchDeadline) const;
    bool evaluateNumbers(double left, double right) const;
    bool evaluateTexts(const std::string& left, const std::string& right,
                       std::optional<std::chrono::steady_clock::time_point> matchDeadline) const;
    bool evaluateBooleans(bool left, bool right) const;

    Kind m_kind;
};

} // namespace vestril::config
