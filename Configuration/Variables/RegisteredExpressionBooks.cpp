#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include <utility>

namespace vestril::config {

RegisteredExpressionBooks::RegisteredExpressionBooks() {
    static const auto none = std::make_shared<const std::set<std::string>>();
    m_declaredVariables = none;
}

RegisteredExpressionBooks::RegisteredExpressionBooks(ExpressionModels namedConditions,
                                                     ExpressionModels namedVariables,
                                                     std::set<std::string> declaredVariables)
    : RegisteredExpressionBooks(std::move(namedConditions), std::move(namedVariables),
                                std::make_shared<const std::set<std::string>>(std::move(declaredVariables))) {
}

RegisteredExpressionBooks::RegisteredExpressionBooks(
    ExpressionModels namedConditions, ExpressionModels namedVariables,
    std::shared_ptr<const std::set<std::string>> declaredVariables)
    : m_namedConditions(std::move(namedConditions)), m_namedVariables(std::move(namedVariables)),
      m_declaredVariables(std::move(declaredVariables)) {}

} // namespace vestril::config
