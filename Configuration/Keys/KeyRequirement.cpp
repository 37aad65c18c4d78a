/*
 * Judges one key's requirement against the presence flags of its item's keys and throws when it is
 * not met. The check looks up each listed key in the item's map and folds their flags into two
 * booleans, which the switch combines with the key's own flag. The message helpers run only on
 * failure, so a met requirement builds no text. The flags come from decoding, so the key and those
 * it lists must be decoded before the check.
 */
#include "Configuration/Keys/KeyRequirement.h"

#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/KeyValidationError.h"
#include "Configuration/Keys/CodableKey.h"
#include "Configuration/Keys/KeyMap.h"

#include <string>
#include <vector>

namespace vestril::config {

namespace {

std::vector<std::string> keyTexts(const std::vector<ConfigCodingKey>& keys) {
    std::vector<std::string> texts;
    texts.reserve(keys.size());
    for (const auto& key : keys) {
        texts.push_back(key.stringValue());
    }
    return texts;
}

std::string requiredIfSpecifiedMessage(const std::string& key, const std::vector<ConfigCodingKey>& listed) {
    return "The key '" + key + "' is required when the key(s) '" +
           KeyValidationError::listDescription(keyTexts(listed)) + "' is/are specified.";
}

std::string requiredIfNotSpecifiedMessage(const std::string& key,
                                          const std::vector<ConfigCodingKey>& listed) {
    return "The key " + key + " is required when one of the following keys is missing: " +
           KeyValidationError::listDescription(keyTexts(listed)) + ".";
}

std::string requiredExcludingMessage(const std::string& key, const std::vector<ConfigCodingKey>& listed) {
    std::vector<std::string> texts{key};
    // The temporary vector lives until the loop ends, so its strings can be moved out.
    for (auto& text : keyTexts(listed)) {
        texts.push_back(std::move(text));
    }
    return "One of the keys " + KeyValidationError::listDescription(texts) +
           " has to be specified. But only one can be specified.";
}

} // namespace

[[gnu::hot]] void checkRequirement(const CodableKey& key, const KeyMap& keys) {
    const KeyRequirement& requirement = key.requirement();
    const std::string& text = key.name().stringValue();

    // Most keys list none: every listed key then counts as specified, and none as present.
    bool allListedSpecified = true;
    bool anyListedSpecified = false;
    // Judged while the listed keys are found: a missing one fails before any judgement is read.
    for (const auto& listedKey : requirement.keys) {
        const CodableKey* found = keys.find(listedKey);
        if (!found) {
            throw ConfigurationError::missingValue(listedKey.stringValue());
        }
        const bool listedSpecified = found->wasGivenValueWhileDecoding();
        allListedSpecified = allListedSpecified && listedSpecified;
        anyListedSpecified = anyListedSpecified || listedSpecified;
    }
    const bool specified = key.wasGivenValueWhileDecoding();

    switch (requirement.type) {
    case RequirementType::requiredIfSpecified:
        // With A given and B absent in the list, allListedSpecified is false and this key may be
        // missing. An empty list leaves it true, which makes the key required.
        if (allListedSpecified && !specified) {
            throw KeyValidationError(requiredIfSpecifiedMessage(text, requirement.keys));
        }
        break;
    case RequirementType::requiredIfNotSpecified:
        // One absent listed key is enough to make this key necessary; an empty list never does.
        if (!specified && !allListedSpecified) {
            throw KeyValidationError(requiredIfNotSpecifiedMessage(text, requirement.keys));
        }
        break;
    case RequirementType::exclude:
        if (specified && anyListedSpecified) {
            throw KeyValidationError(
                KeyValidationError::excludesDescription(text, keyTexts(requirement.keys)));
        }
        break;
    case RequirementType::requiredExcluding:
        // Equal flags mean that neither side is given (false, false) or that both are (true,
        // true). With an empty list the right side stays false, so the key itself must be given.
        if (specified == anyListedSpecified) {
            throw KeyValidationError(requiredExcludingMessage(text, requirement.keys));
        }
        break;
    case RequirementType::optional:
        break;
    case RequirementType::required:
        if (!specified) {
            throw KeyValidationError("Missing required key " + text);
        }
        break;
    }
}

} // namespace vestril::config
