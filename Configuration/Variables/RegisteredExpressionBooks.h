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

// Books of its own for checks run apart from any configuration (tests, tools); null goes back to
// the configuration's books. The caller keeps the object alive while it is installed. A decoding
// running on the calling thread always reads its own books.
void installRegisteredExpressionBooks(const RegisteredExpressionBooks* books);

// The books the checks read: those of the decoding running on this thread; else the installed
// ones; else those of the last decoding that succeeded (empty before the first). A decoding that
// failed is never read.
const RegisteredExpressionBooks& registeredExpressionBooks();

} // namespace vestril::config
