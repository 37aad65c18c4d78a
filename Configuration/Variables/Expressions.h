#pragma once

#include "Configuration/Variables/ExpressionProtocol.h"

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vestril::config {

// Any expression seen through its text and the names it uses: what the checks and the expansion
// need of the named expressions of a book, whatever their type.
class AnyExpression {
public:
    template <ExpressionValue T>
    requires(!std::same_as<std::remove_cvref_t<T>, AnyExpression>)
        AnyExpression(const T& expression) // implicit: every expression is one
        : m_text(ExpressionTraits<T>::text(expression)),
          m_variables(ExpressionTraits<T>::variables(expression)) {}

    const std::string& text() const { return m_text; }
    const std::set<std::string>& variables() const { return m_variables; }

    friend bool operator==(const AnyExpression&, const AnyExpression&) = default;

private:
    std::string m_text;
    std::set<std::string> m_variables;
};

template <> struct ExpressionTraits<AnyExpression> : std::true_type {
    static std::string text(const AnyExpression& expression) { return expression.text(); }
    static std::set<std::string> variables(const AnyExpression& expression) { return expression.variables(); }
};

// Named expressions by name: a book's models seen as expressions.
using ExpressionModels = std::map<std::string, AnyExpression>;

// The models of a book of any expression type.
template <ExpressionValue T> ExpressionModels expressionModels(const std::map<std::string, T>& models) {
    ExpressionModels converted;
    for (const auto& [name, expression] : models)
        converted.emplace(name, AnyExpression(expression));
    return converted;
}

// Names found through their hash, as views of texts that `owner` keeps alive: a check looks up a
// few of the many names a file may declare, which are not worth a tree of copies.
class NameTable {
public:
    NameTable() = default;
    explicit NameTable(std::shared_ptr<const void> owner) : m_owner(std::move(owner)) {}

    // A name already held is held once.
    void add(std::string_view name);
    bool contains(std::string_view name) const;

private:
    // Position + 1 of a name (0 for an empty slot) and the low half of its hash.
    struct Slot {
        std::uint32_t position = 0;
        std::uint32_t hash = 0;
    };

    std::shared_ptr<const void> m_owner;
    std::vector<std::string_view> m_names;
    std::vector<Slot> m_slots;
};

// The names a check accepts besides the models: a set or table of names, and possibly the names
// of further models (a condition may use the named variables as well as the declared ones). It
// only looks at them, so a check copies none.
class RegisteredNames {
public:
    RegisteredNames(const std::set<std::string>& names) // implicit: a set is the usual case
        : m_names(&names) {}
    RegisteredNames(const NameTable& table) : m_table(&table) {}
    RegisteredNames(const NameTable& table, const ExpressionModels& modelNames)
        : m_table(&table), m_modelNames(&modelNames) {}

    bool contains(const std::string& name) const {
        return (m_names && m_names->contains(name)) || (m_table && m_table->contains(name)) ||
               (m_modelNames && m_modelNames->contains(name));
    }

private:
    const std::set<std::string>* m_names = nullptr;
    const NameTable* m_table = nullptr;
    const ExpressionModels* m_modelNames = nullptr;
};

namespace detail {

// The check of many expressions against the same models and registered names: a model found
// sound once is not walked again.
class ExpressionChecker {
public:
    ExpressionChecker(const ExpressionModels& models, RegisteredNames registered);
    void check(const AnyExpression& expression);

private:
    const ExpressionModels& m_models;
    RegisteredNames m_registered;
    std::set<std::string> m_passed;
};

void checkExpressionVariables(const AnyExpression& expression, const ExpressionModels& models,
                              RegisteredNames registered);
std::set<std::string> resolveExpressionVariables(const AnyExpression& expression,
                                                 const ExpressionModels& models);
} // namespace detail

// Every name the expression uses must be a model, whose own names are then checked the same
// way, or a registered name; a name that is both counts as a model. The first name that is
// neither fails with `undefinedVariable` naming it and the text of the expression that uses it
// (the model's text when the name sits in a model). A model reached again while it is still
// being checked is not checked twice, so models with cycles cannot make the check run forever.
template <ExpressionValue T>
void checkVariables(const T& expression, const ExpressionModels& models,
                    const std::set<std::string>& registered) {
    detail::checkExpressionVariables(AnyExpression(expression), models, registered);
}

// The names the expression uses, each model name replaced by the names its model resolves to:
// only the names at the ends of the chains of references remain.
template <ExpressionValue T>
std::set<std::string> resolvedVariables(const T& expression, const ExpressionModels& models) {
    return detail::resolveExpressionVariables(AnyExpression(expression), models);
}

class RegisteredExpressionBooks;

// The check of a text against the registered books: the names may be named variables (whose
// values are checked in turn) or declared variables, never named conditions. Throws
// ExpressionError.
void checkVariables(const std::string& text, const RegisteredExpressionBooks& books);

// An optional expression passes without looking.
template <ExpressionValue T> void checkVariables(const std::optional<T>&, const RegisteredExpressionBooks&) {}

} // namespace vestril::config
