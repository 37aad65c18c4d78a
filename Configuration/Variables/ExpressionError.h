#pragma once

#include <exception>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace vestril::config {

// The error of every variable and reference check, and of placeholder filling. Its message is
// its only description: it is what is shown and what a wrapping error takes over.
class ExpressionError : public std::exception {
public:
    struct OwnDefinition {
        std::string name;
        friend bool operator==(const OwnDefinition&, const OwnDefinition&) = default;
    };
    struct CircularReference {
        std::string name;
        std::vector<std::string> originPath;
        friend bool operator==(const CircularReference&, const CircularReference&) = default;
    };
    struct UndefinedVariable {
        std::string variable;
        std::string expression;
        friend bool operator==(const UndefinedVariable&, const UndefinedVariable&) = default;
    };
    struct UndefinedVariableAtPath {
        std::string codingPath;
        std::string errorDescription;
        friend bool operator==(const UndefinedVariableAtPath&, const UndefinedVariableAtPath&) = default;
    };
    struct Undefined {
        std::set<std::string> variables;
        std::string at;
        friend bool operator==(const Undefined&, const Undefined&) = default;
    };

    using Case =
        std::variant<OwnDefinition, CircularReference, UndefinedVariable, UndefinedVariableAtPath, Undefined>;

    explicit ExpressionError(Case errorCase);

    static ExpressionError ownDefinition(std::string name);
    static ExpressionError circularReference(std::string name, std::vector<std::string> originPath);
    static ExpressionError undefinedVariable(std::string variable, std::string expression);
    static ExpressionError undefinedVariableAtPath(std::string codingPath, std::string errorDescription);
    static ExpressionError undefined(std::set<std::string> variables, std::string at);

    const Case& errorCase() const { return m_case; }

    // The payload when the error is of case C, else null.
    template <class C> const C* as() const { return std::get_if<C>(&m_case); }

    const std::string& message() const { return m_message; }
    const char* what() const noexcept override { return m_message.c_str(); }

    friend bool operator==(const ExpressionError& lhs, const ExpressionError& rhs) {
        return lhs.m_case == rhs.m_case;
    }

    // The message of one case.
    static std::string describe(const Case& errorCase);

    // A set of names as "[\"a\", \"b\"]", each name quoted and escaped.
    static std::string setText(const std::set<std::string>& names);

private:
    Case m_case;
    std::string m_message;
};

} // namespace vestril::config
