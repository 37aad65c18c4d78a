#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include "Configuration/Decoding/ExpressionRegistries.h"
#include "Configuration/Keys/KeyWrapper.h"
#include "Configuration/Variables/ExpressionsBook.h"

#include <atomic>

namespace vestril::config {

namespace {

// The registries of the active decoding context, read anew on every call.
class ContextBooks final : public RegisteredExpressionBooks {
public:
    std::map<std::string, ConditionExpression> namedConditions() const override {
        return ExpressionRegistries::conditions()->models();
    }
    VariableValues namedVariables() const override {
        return ExpressionRegistries::variablesKeyWrapper()->rawValue().models();
    }
    std::set<std::string> declaredVariables() const override { return ExpressionRegistries::variableNames(); }
};

std::atomic<const RegisteredExpressionBooks*>& installedBooks() {
    static std::atomic<const RegisteredExpressionBooks*> books{nullptr};
    return books;
}

} // namespace

void installRegisteredExpressionBooks(const RegisteredExpressionBooks* books) {
    installedBooks().store(books, std::memory_order_release);
}

const RegisteredExpressionBooks& registeredExpressionBooks() {
    static const ContextBooks contextBooks;
    if (DecodingContext::current()) {
        return contextBooks;
    }
    const RegisteredExpressionBooks* books = installedBooks().load(std::memory_order_acquire);
    return books ? *books : contextBooks;
}

} // namespace vestril::config
