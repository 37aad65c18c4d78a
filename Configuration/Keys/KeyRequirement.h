#pragma once

#include "Configuration/Coding/ConfigCodingKey.h"

#include <vector>

namespace vestril::config {

class CodableKey;
class KeyMap;

// The cases of a key's requirement. The four that list other keys of the item are judged once
// every key of the item is decoded; while decoding and writing back they count as `optional`.
enum class RequirementType {
    requiredIfSpecified,
    requiredIfNotSpecified,
    exclude,
    requiredExcluding,
    optional,
    required
};

// Whether a key must, may or must not be present in its item's dictionary, alone or depending on
// which other keys of the item are. A key counts as specified when it was present in the decoded
// dictionary (`wasGivenValueWhileDecoding`); defaults and values stored by code do not count.
struct KeyRequirement {
    RequirementType type = RequirementType::optional;
    // The other keys of the item, for the cases that list keys; the messages name them in this order.
    std::vector<ConfigCodingKey> keys;

    KeyRequirement(RequirementType requirementType = RequirementType::optional,
                   std::vector<ConfigCodingKey> listedKeys = {})
        : type(requirementType), keys(std::move(listedKeys)) {}

    // Only this case makes a missing key a decoding failure and is always written back.
    bool isRequired() const { return type == RequirementType::required; }

    friend bool operator==(const KeyRequirement&, const KeyRequirement&) = default;
};

// The requirement check of one key against the key map of its item. A listed key that the item
// does not hold fails with the configuration error `missingValue` (its text), before any presence
// is looked at; a requirement that is not met fails with a KeyValidationError carrying the case's
// message. Changes nothing.
void checkRequirement(const CodableKey& key, const KeyMap& keys);

} // namespace vestril::config
