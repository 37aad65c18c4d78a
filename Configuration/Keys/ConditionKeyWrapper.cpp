/*
 * Runs the plain key's decoding and then passes the condition the key holds, if there is one, to
 * the expression registry along with the decoding path.
 */
#include "Configuration/Keys/ConditionKeyWrapper.h"

#include "Configuration/Decoding/ExpressionRegistries.h"
#include "Configuration/Keys/KeyWrapperDefinitions.h"

namespace vestril::config {

template class KeyWrapper<std::optional<ConditionExpression>>;

ConditionKeyWrapper::ConditionKeyWrapper(ConfigCodingKey name, std::optional<ConditionExpression> value,
                                         KeyRequirement requirement)
    : KeyWrapper(std::move(name), std::move(value), std::move(requirement)) {}

void ConditionKeyWrapper::decode(const KeyedDecodingContainer& container) {
    // Has to come first: rawValue() below must read the decoded value, and an exception here skips
    // the registration.
    KeyWrapper::decode(container);
    // Recorded whenever a condition is held after decoding, given now or not.
    if (const std::optional<ConditionExpression>& condition = rawValue()) {
        ExpressionRegistries::registerCondition(*condition, decodingPath());
    }
}

} // namespace vestril::config
