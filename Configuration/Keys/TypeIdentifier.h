#pragma once

#include "Configuration/Coding/ConfigurationEnum.h"
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/StandardCoding.h"
#include "Foundation/PlistValue.h"

#include <new>
#include <string>
#include <string_view>

namespace vestril::config {

// "Missing required key 'Type' or wrong value. Expected type: " and the type text, at the path of
// the item's dictionary.
ConfigurationError typeIdentifierError(const std::string& path, const std::string& typeText);

// The kind of an action, a component or a monitor, read from the "Type" key of its dictionary.
// Any failure (absent, not a text, no such kind) gives `decodingError` at the dictionary's path;
// the decoder's own failure is dropped. The caller then decodes the kind's item from the same
// decoder, which never reads "Type". (An input's second kind, "InputType", is a plain
// `container.decode<InputTypeIdentifier>("InputType")`, whose failure passes unchanged.)
template <ConfigurationEnum Kind> Kind decodeTypeIdentifier(const KeyedDecodingContainer& container) {
    try {
        return container.decode<Kind>(ConfigCodingKey::typeKey());
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        throw typeIdentifierError(container.codingPathText(), enumTypeDescription<Kind>());
    }
}

// The kind's keys (a dictionary) with the key naming the kind written first, so that the
// encoded entry decodes back to the same kind.
PlistValue withKindText(const std::string& key, std::string_view kindText, const PlistValue& kindKeys);

// An action, component or monitor as written: "Type" with the kind's raw text, then its keys.
template <ConfigurationEnum Kind> PlistValue encodeTypeIdentifier(Kind kind, const PlistValue& kindKeys) {
    return withKindText(ConfigCodingKey::typeKey().stringValue(), rawText(kind), kindKeys);
}

} // namespace vestril::config
