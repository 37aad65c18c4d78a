/*
 * Gathers the names that expression checks look up, putting the declared ones into a table that is
 * no longer changed once it is stored and can be shared by copies.
 */
#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include "Configuration/Variables/ExpressionsBook.h"

#include <utility>

namespace vestril::config {

RegisteredExpressionBooks::RegisteredExpressionBooks() {
    // One empty table serves default-constructed objects, so declaredVariables() can dereference
    // its pointer there too.
    static const auto none = std::make_shared<const NameTable>();
    m_declaredVariables = none;
}

RegisteredExpressionBooks::RegisteredExpressionBooks(ExpressionModels namedConditions,
                                                     ExpressionModels namedVariables,
                                                     std::set<std::string> declaredVariables)
    : m_namedConditions(std::move(namedConditions)), m_namedVariables(std::move(namedVariables)) {
    // The parameter is moved from here, so the loop below must read the names from the shared set.
    auto names = std::make_shared<const std::set<std::string>>(std::move(declaredVariables));
    auto table = std::make_shared<NameTable>(names);
    for (const std::string& name : *names) {
        table->add(name);
    }
    m_declaredVariables = std::move(table);
}

RegisteredExpressionBooks::RegisteredExpressionBooks(ExpressionModels namedConditions,
                                                     const VariablesBook& variables)
    : m_namedConditions(std::move(namedConditions)), m_namedVariables(variables.protocolModels()) {
    // The table is given this shared copy, so it does not depend on how long the caller's book
    // lives.
    auto book = std::make_shared<const VariablesBook>(variables);
    auto table = std::make_shared<NameTable>(book);
    for (const auto& record : book->registeredExpressions()) {
        table->add(record.expression);
    }
    m_declaredVariables = std::move(table);
}

} // namespace vestril::config
