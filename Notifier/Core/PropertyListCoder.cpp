/*
 * Turns text pairs into a binary property list and reads one back into a map ordered by key. Both
 * directions report trouble as a SerializationError: the reader's and writer's own exceptions are
 * caught here, so callers need to check only the result.
 */
#include "Notifier/Core/PropertyListCoder.h"

#include "Foundation/PlistReadError.h"
#include "Foundation/PlistReader.h"
#include "Foundation/PlistValue.h"
#include "Foundation/PlistWriter.h"

namespace vestril::notifier::core {

Result<std::string, SerializationError> PropertyListCoder::encode(const Entries& entries) {
    PlistDictionary dictionary;
    for (const auto& [key, value] : entries) {
        // A property-list text cannot hold a null character: refused rather than cut short.
        if (key.find('\0') != std::string::npos || value.find('\0') != std::string::npos) {
            // One bad entry refuses the whole message, and nothing is written.
            return failure(SerializationError{"The value of \"" + key + "\" contains a null character"});
        }
        dictionary.insertOrAssign(key, PlistValue(value));
    }
    try {
        return PlistWriter::toBinary(PlistValue(std::move(dictionary)));
    } catch (const PlistWriteError&) {
        return failure(SerializationError{"Unable to write the binary property list"});
    }
}

Result<PropertyListCoder::Dictionary, SerializationError> PropertyListCoder::decode(std::string_view bytes) {
    // Declared outside the try block because the entries are still read from it afterwards.
    PlistValue root;
    try {
        root = PlistReader::read(bytes);
    } catch (const PlistReadError&) {
        return failure(SerializationError{"The data is not a property list"});
    }
    const PlistDictionary* entries = root.asDictionary();
    if (entries == nullptr) {
        return failure(SerializationError{"The property list is not a dictionary"});
    }
    Dictionary dictionary;
    for (const auto& [key, value] : *entries) {
        // An entry of another type is skipped without an error, so to the caller its key looks
        // absent.
        if (const std::string* text = value.asString()) {
            dictionary[key] = *text;
        }
    }
    return dictionary;
}

} // namespace vestril::notifier::core
