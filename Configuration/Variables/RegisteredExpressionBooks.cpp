#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include <utility>

namespace vestril::config {

RegisteredExpressionBooks::RegisteredExpressionBooks(ExpressionModels namedConditions,
                                                     ExpressionModels namedVariables,
                                                     std::set<std::string> declaredVariables)
    : m_namedConditions(std::move(namedConditions)), m_namedVariables(std::move(namedVariables)),
      m_declaredVariables(std::move(declaredVariables)), m_conditionOperandNames(m_declaredVariables) {
    for (const auto& entry : m_namedVariables) {
        m_conditionOperandNames.insert(entry.first);
    }
}

} // namespace vestril::config
