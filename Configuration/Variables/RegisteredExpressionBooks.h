#pragma once

#include "Configuration/Variables/Expressions.h"

#include <memory>
#include <set>
#include <string>

namespace vestril::config {

template <class T> class ExpressionsBook;
using VariablesBook = ExpressionsBook<std::string>;

// What the expression checks read of the books of one configuration: the named conditions, the
// named variables and the variables that items declare (the built-in placeholder names among
// them). Built once for a whole check, from the decoding being checked or from a loaded
// configuration; never looked up process-wide. Copies share the declared names, which a file may
// hold very many of.
class RegisteredExpressionBooks {
public:
    RegisteredExpressionBooks();
    RegisteredExpressionBooks(ExpressionModels namedConditions, ExpressionModels namedVariables,
                              std::set<std::string> declaredVariables);
    // The named variables of the book, and its records' names as declared variables, read where
    // the book keeps them (the books share the records with it).
    RegisteredExpressionBooks(ExpressionModels namedConditions, const VariablesBook& variables);

    const ExpressionModels& namedConditions() const { return m_namedConditions; }
    const ExpressionModels& namedVariables() const { return m_namedVariables; }
    RegisteredNames declaredVariables() const { return *m_declaredVariables; }
    // What a condition may use besides the named conditions: the declared and the named variables.
    RegisteredNames conditionOperandNames() const { return {*m_declaredVariables, m_namedVariables}; }

private:
    ExpressionModels m_namedConditions;
    ExpressionModels m_namedVariables;
    std::shared_ptr<const NameTable> m_declaredVariables;
};

} // namespace vestril::config
