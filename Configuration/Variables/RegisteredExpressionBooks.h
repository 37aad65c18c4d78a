#pragma once

#include "Configuration/Variables/ConditionExpression.h"
#include "Configuration/Variables/Populatable.h"

#include <map>
#include <set>
#include <string>

namespace vestril::config {

// What the expression checks read of the books that the configuration module registers while a
// configuration is decoded: the named conditions, the named variables with their values, and
// the variables that items declare (the built-in placeholder names among them).
class RegisteredExpressionBooks {
public:
    virtual ~RegisteredExpressionBooks() = default;

    virtual std::map<std::string, ConditionExpression> namedConditions() const = 0;
    virtual VariableValues namedVariables() const = 0;
    virtual std::set<std::string> declaredVariables() const = 0;
};

// Installs the books the checks read from now on; null installs empty books. The caller keeps
// the object alive while it is installed. Installed while a configuration is decoded, before
// anything reads them.
void installRegisteredExpressionBooks(const RegisteredExpressionBooks* books);

// The installed books, or empty books when none are installed.
const RegisteredExpressionBooks& registeredExpressionBooks();

} // namespace vestril::config
