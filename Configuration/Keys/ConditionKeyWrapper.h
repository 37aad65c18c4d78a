#pragma once

// The "Condition" key of an item: an optional condition that decodes, checks, encodes and reads
// exactly as a plain key does, and that records every present condition it decodes, with the path
// of its item, among the registered expressions of the decoding's conditions book.
//
//   KeyField<ConditionKeyWrapper> condition{this, "Condition", std::nullopt, optional};
//
// The application reads `item.condition->wrappedValue()`; the model reads `rawValue()`.

#include "Configuration/Keys/KeyWrapper.h"
#include "Configuration/Variables/ConditionExpression.h"

#include <optional>

namespace vestril::config {

class ConditionKeyWrapper : public KeyWrapper<std::optional<ConditionExpression>> {
public:
    ConditionKeyWrapper(ConfigCodingKey name, std::optional<ConditionExpression> value,
                        KeyRequirement requirement);
    explicit ConditionKeyWrapper(
        std::shared_ptr<const TypedKeyDeclaration<std::optional<ConditionExpression>>> declaration)
        : KeyWrapper(std::move(declaration)) {}

    // The plain key's decoding, then the record of a present condition at the item's path (not
    // when the decoding failed, and not outside a decoding session).
    void decode(const KeyedDecodingContainer& container) override;

    std::unique_ptr<CodableKey> clone() const override {
        return std::make_unique<ConditionKeyWrapper>(*this);
    }
};

// Compiled once, in a key-wrapper file of the model.
extern template class KeyWrapper<std::optional<ConditionExpression>>;

} // namespace vestril::config
