#include "Configuration/Variables/Expressions.h"

#include "Configuration/Variables/ExpressionError.h"
#include "Configuration/Variables/RegisteredExpressionBooks.h"

namespace vestril::config {

namespace {

// `following` holds the models on the current path of references: books refuse cycles before
// anything is checked, but models handed over from elsewhere may hold them. A model is looked at
// once per check or expansion, so models that share references many times over stay cheap.
struct Walk {
    const ExpressionModels& models;
    std::set<std::string> following;
    std::set<std::string> passed;
    std::map<std::string, std::set<std::string>> resolved;
};

void checkNames(const AnyExpression& expression, const std::set<std::string>& registered, Walk& walk) {
    for (const std::string& name : expression.variables()) {
        if (const auto model = walk.models.find(name); model != walk.models.end()) {
            if (!walk.passed.contains(name) && walk.following.insert(name).second) {
                checkNames(model->second, registered, walk);
                walk.following.erase(name);
                walk.passed.insert(name);
            }
        } else if (!registered.contains(name)) {
            throw ExpressionError::undefinedVariable(name, expression.text());
        }
    }
}

std::set<std::string> resolveNames(const AnyExpression& expression, Walk& walk) {
    std::set<std::string> names = expression.variables();
    for (const std::string& name : expression.variables()) {
        const auto model = walk.models.find(name);
        if (model == walk.models.end())
            continue;
        if (const auto known = walk.resolved.find(name); known != walk.resolved.end()) {
            names.insert(known->second.begin(), known->second.end());
        } else if (walk.following.insert(name).second) {
            std::set<std::string> modelNames = resolveNames(model->second, walk);
            walk.following.erase(name);
            names.insert(modelNames.begin(), modelNames.end());
            walk.resolved.emplace(name, std::move(modelNames));
        }
        names.erase(name);
    }
    return names;
}

} // namespace

namespace detail {

void checkExpressionVariables(const AnyExpression& expression, const ExpressionModels& models,
                              const std::set<std::string>& registered) {
    Walk walk{models, {}, {}, {}};
    checkNames(expression, registered, walk);
}

std::set<std::string> resolveExpressionVariables(const AnyExpression& expression,
                                                 const ExpressionModels& models) {
    Walk walk{models, {}, {}, {}};
    return resolveNames(expression, walk);
}

} // namespace detail

void checkVariables(const std::string& text) {
    const RegisteredExpressionBooks& books = registeredExpressionBooks();
    checkVariables(text, expressionModels(books.namedVariables()), books.declaredVariables());
}

} // namespace vestril::config
