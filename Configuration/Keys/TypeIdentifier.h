#pragma once

#include "Configuration/Coding/ConfigurationEnum.h"
#include "Configuration/Coding/ConfigurationError.h"
#include "Configuration/Coding/Decoder.h"
#include "Configuration/Coding/StandardCoding.h"

#include <new>
#include <string>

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

} // namespace vestril::config
