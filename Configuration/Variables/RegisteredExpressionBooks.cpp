#include "Configuration/Variables/RegisteredExpressionBooks.h"

#include <atomic>

namespace vestril::config {

namespace {

class EmptyBooks final : public RegisteredExpressionBooks {
public:
    std::map<std::string, ConditionExpression> namedConditions() const override { return {}; }
    VariableValues namedVariables() const override { return {}; }
    std::set<std::string> declaredVariables() const override { return {}; }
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
    static const EmptyBooks empty;
    const RegisteredExpressionBooks* books = installedBooks().load(std::memory_order_acquire);
    return books ? *books : empty;
}

} // namespace vestril::config
